// Writes the HUD and menu sprites under assets/2D/ as PNG files, drawn from signed distance
// shapes with anti-aliased edges. Run it after a change and commit the files:
// `build/default/tool_make_sprites assets`.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace {

using glm::vec2;
using glm::vec4;

// A sprite being drawn: shapes are painted over each other, back to front.
struct Canvas {
    int w, h;
    std::vector<vec4> px;
    Canvas(int width, int height) : w(width), h(height), px(width * height, vec4(0.0f)) {}

    // Paints colour c where the distance function (pixels, negative inside) is inside.
    void fill(const std::function<float(vec2)>& sdf, vec4 c) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float cover = std::clamp(0.5f - sdf({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
                const float a = c.a * cover;
                vec4& d = px[y * w + x];
                const float outA = a + d.a * (1.0f - a);
                if (outA > 0.0f) {
                    const glm::vec3 rgb =
                        (glm::vec3(c) * a + glm::vec3(d) * d.a * (1.0f - a)) / outA;
                    d = vec4(rgb, outA);
                }
            }
        }
    }

    bool save(const std::string& file) const {
        std::vector<std::uint8_t> out(px.size() * 4);
        for (std::size_t i = 0; i < px.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                out[i * 4 + k] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(px[i][k], 0.0f, 1.0f) * 255));
            }
        }
        return dd::images::writePng(file, w, h, out);
    }
};

std::function<float(vec2)> roundRect(vec2 center, vec2 half, float radius) {
    return [=](vec2 p) {
        const vec2 q = glm::abs(p - center) - half + radius;
        return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}
std::function<float(vec2)> circle(vec2 center, float r) {
    return [=](vec2 p) { return glm::length(p - center) - r; };
}
std::function<float(vec2)> ring(vec2 center, float r, float thickness) {
    return [=](vec2 p) { return std::abs(glm::length(p - center) - r) - thickness * 0.5f; };
}
// Convex polygon, points in either order.
std::function<float(vec2)> polygon(std::vector<vec2> pts) {
    float area = 0.0f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0f) {
        std::reverse(pts.begin(), pts.end());
    }
    return [=](vec2 p) {
        float d = -1e9f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            const vec2 e = glm::normalize(b - a);
            d = std::max(d, (p - a).x * e.y - (p - a).y * e.x);
        }
        return d;
    };
}

const vec4 kDark{0.12f, 0.13f, 0.15f, 0.85f}, kRim{0.85f, 0.87f, 0.9f, 1.0f},
    kGreen{0.2f, 0.85f, 0.3f, 1.0f}, kOff{0.45f, 0.47f, 0.5f, 1.0f},
    kOrange{1.0f, 0.6f, 0.1f, 1.0f}, kRed{0.9f, 0.15f, 0.12f, 1.0f}, kWhite{1, 1, 1, 1};

Canvas pedal(vec4 body, vec4 ridges, int w, int h) {
    Canvas c(w, h);
    const vec2 mid(w / 2.0f, h / 2.0f);
    c.fill(roundRect(mid, mid - 3.0f, 18), kRim);
    c.fill(roundRect(mid, mid - 8.0f, 14), body);
    for (float y = 24; y < h - 20; y += 22) {
        c.fill(roundRect({mid.x, y}, {mid.x - 22, 4}, 4), ridges);
    }
    return c;
}

Canvas indicator(bool right, vec4 color) {
    Canvas c(128, 128);
    c.fill(circle({64, 64}, 60), kDark);
    c.fill(ring({64, 64}, 58, 4), kRim);
    // Head and shaft; the right arrow is the left one mirrored.
    c.fill(
        right ? polygon({{100, 64}, {66, 98}, {66, 30}}) : polygon({{28, 64}, {62, 30}, {62, 98}}),
        color);
    c.fill(roundRect({64, 64}, {22, 13}, 2), color);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string root = (argc > 1 ? argv[1] : "assets") + std::string("/2D/GamePlay/");
    std::filesystem::create_directories(root);
    int failures = 0;
    auto save = [&](const Canvas& c, const char* name) {
        const std::string file = root + name + ".png";
        failures += c.save(file) ? 0 : 1;
        std::printf("%s\n", file.c_str());
    };
    save(pedal(kOff, vec4(0.3f, 0.3f, 0.32f, 1), 128, 192), "Clutch1");
    save(pedal(kOrange, vec4(0.7f, 0.4f, 0.05f, 1), 128, 192), "Clutch2");
    save(pedal(kGreen, vec4(0.1f, 0.5f, 0.15f, 1), 112, 224), "Race");
    save(pedal(kRed, vec4(0.5f, 0.08f, 0.06f, 1), 160, 160), "Brake");
    save(indicator(false, kOff), "LeftIndicator1");
    save(indicator(false, kGreen), "LeftIndicator2");
    save(indicator(true, kOff), "RightIndicator1");
    save(indicator(true, kGreen), "RightIndicator2");
    {
        Canvas c(128, 128);
        c.fill(circle({64, 64}, 60), kDark);
        c.fill(ring({64, 64}, 58, 4), kRim);
        c.fill(roundRect({60, 68}, {30, 20}, 5), kRim);
        c.fill(polygon({{86, 60}, {104, 48}, {104, 88}, {86, 76}}), kRim);
        c.fill(circle({60, 68}, 11), kDark);
        save(c, "Camera");
    }
    {
        Canvas c(96, 96);
        c.fill(roundRect({48, 48}, {45, 45}, 14), kRim);
        c.fill(roundRect({48, 48}, {40, 40}, 11), kDark);
        save(c, "GearButton");
        Canvas g(96, 96);
        g.fill(ring({48, 48}, 42, 6), kGreen);
        save(g, "GearSelected");
    }
    {
        // Dial: ticks from +175° (0 RPM) clockwise to -85° (5200 RPM), as the needle turns.
        Canvas c(256, 256);
        c.fill(circle({128, 128}, 124), kDark);
        c.fill(ring({128, 128}, 120, 5), kRim);
        for (int i = 0; i <= 13; ++i) {
            const float deg = 175.0f - 20.0f * i;
            const float r = glm::radians(deg);
            const vec2 dir(std::cos(r), -std::sin(r));
            const vec2 a = vec2(128) + dir * 96.0f, b = vec2(128) + dir * 112.0f;
            const vec2 n(-dir.y, dir.x);
            c.fill(polygon({a - n * 2.5f, a + n * 2.5f, b + n * 2.5f, b - n * 2.5f}),
                   i >= 11 ? kRed : kRim);
        }
        c.fill(circle({128, 128}, 10), kRim);
        save(c, "Tachometer");
        // Needle pointing right from its pivot at the left end (pivot x = 0.1).
        Canvas n(128, 16);
        n.fill(polygon({{4, 4}, {124, 7}, {124, 9}, {4, 12}}), kOrange);
        n.fill(circle({12, 8}, 6), kOrange);
        save(n, "Needle");
    }
    {
        Canvas bar(256, 32);
        bar.fill(roundRect({128, 16}, {126, 14}, 6), vec4(0.25f, 0.65f, 1.0f, 1.0f));
        save(bar, "BoostBar");
        Canvas frame(264, 40);
        frame.fill(roundRect({132, 20}, {130, 18}, 8), kRim);
        frame.fill(roundRect({132, 20}, {127, 15}, 6), kDark);
        save(frame, "BoostFrame");
    }
    {
        Canvas c(64, 64);
        c.fill(circle({22, 24}, 14), kRed);
        c.fill(circle({42, 24}, 14), kRed);
        c.fill(polygon({{9, 30}, {55, 30}, {32, 56}}), kRed);
        save(c, "Life");
        Canvas p(256, 128);
        p.fill(roundRect({128, 64}, {126, 62}, 18), kDark);
        save(p, "Panel");
        Canvas b(256, 80);
        b.fill(roundRect({128, 40}, {125, 37}, 16), kRim);
        b.fill(roundRect({128, 40}, {120, 32}, 13), vec4(0.16f, 0.45f, 0.85f, 1.0f));
        save(b, "Button");
        Canvas h(128, 128);
        h.fill(ring({64, 64}, 56, 10), vec4(1.0f, 0.85f, 0.1f, 0.9f));
        save(h, "Highlight");
    }
    return failures == 0 ? 0 : 1;
}
