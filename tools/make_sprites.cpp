// Writes the HUD and menu sprites under assets/2D/ and the game's icon under assets/Icons/ as
// PNG files, drawn from signed distance shapes with anti-aliased edges. Run it after a change
// and commit the files: `build/default/tool_make_sprites assets`.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/image.h"

namespace {

using glm::vec2;
using glm::vec4;

// A sprite being drawn: shapes are painted over each other, back to front.
struct Canvas {
    int w, h;
    // Row by row from the top left, pixel (x, y) at y * w + x, as straight RGBA: the colour is not
    // multiplied by its alpha. A new canvas is fully transparent.
    std::vector<vec4> px;
    Canvas(int width, int height) : w(width), h(height), px(width * height, vec4(0.0f)) {}

    // Paints colour c where the distance function (pixels, negative inside) is inside.
    void fill(const std::function<float(vec2)>& sdf, vec4 c) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The sample is the pixel's centre, and the edge ramp is one pixel wide: a
                // distance of -0.5 or less covers fully, 0 covers half, +0.5 or more not at all.
                // So the function has to measure in pixels; a scaled one would blur or harden the
                // edge.
                const float cover = std::clamp(0.5f - sdf({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
                const float a = c.a * cover;
                vec4& d = px[y * w + x];
                // Source-over blending on straight alpha. Paint of alpha 0.5 over an opaque pixel
                // gives outA = 1 and the mean of both colours; over an empty pixel it keeps its
                // own colour with alpha 0.5. The division undoes the alpha weighting, so a pixel
                // where both alphas are 0 is skipped to avoid 0 / 0.
                const float outA = a + d.a * (1.0f - a);
                if (outA > 0.0f) {
                    const glm::vec3 rgb =
                        (glm::vec3(c) * a + glm::vec3(d) * d.a * (1.0f - a)) / outA;
                    d = vec4(rgb, outA);
                }
            }
        }
    }

    // Paints text centred on `center`, `size` pixels high, with the game's font (DejaVu Sans):
    // its atlas's coverage, sampled bilinearly, is the paint's alpha.
    void text(const std::string& utf8, vec2 center, float size, vec4 c) {
        const auto font = dd::text::Font::defaultFont();
        if (!font || font->isBuiltIn()) {
            // Sprites lettered in the fallback's pixels would be committed as the game's art.
            std::fprintf(stderr, "tool_make_sprites: no usable font (fonts-dejavu-core)\n");
            std::exit(1);
        }
        dd::text::LayoutOptions o;
        o.size = size;
        o.h = dd::text::HAlign::Center;
        o.v = dd::text::VAlign::Middle;
        o.wrap = false;
        const auto layout = font->layout(utf8, center - vec2(200.0f), center + vec2(200.0f), o);
        const dd::Bitmap& atlas = *font->atlas();
        auto coverage = [&](vec2 uv) {
            const vec2 t = uv * vec2(atlas.width, atlas.height) - 0.5f;
            const glm::ivec2 i0 = glm::floor(t);
            const vec2 f = t - vec2(i0);
            auto at = [&](int x, int y) {
                x = std::clamp(x, 0, atlas.width - 1);
                y = std::clamp(y, 0, atlas.height - 1);
                return atlas.rgba[(static_cast<std::size_t>(y) * atlas.width + x) * 4 + 3] / 255.0f;
            };
            return glm::mix(glm::mix(at(i0.x, i0.y), at(i0.x + 1, i0.y), f.x),
                            glm::mix(at(i0.x, i0.y + 1), at(i0.x + 1, i0.y + 1), f.x), f.y);
        };
        for (const auto& g : layout.glyphs) {
            for (int y = static_cast<int>(g.p0.y); y < static_cast<int>(std::ceil(g.p1.y)); ++y) {
                for (int x = static_cast<int>(g.p0.x); x < static_cast<int>(std::ceil(g.p1.x));
                     ++x) {
                    if (x < 0 || y < 0 || x >= w || y >= h) {
                        continue;
                    }
                    const vec2 f = (vec2(x + 0.5f, y + 0.5f) - g.p0) / (g.p1 - g.p0);
                    const float a = c.a * coverage(glm::mix(g.uv0, g.uv1, f));
                    vec4& d = px[y * w + x];
                    const float outA = a + d.a * (1.0f - a);
                    if (outA > 0.0f) {
                        d = vec4((glm::vec3(c) * a + glm::vec3(d) * d.a * (1.0f - a)) / outA, outA);
                    }
                }
            }
        }
    }

    // Converts to 8 bits a channel, rounding to nearest (0.5 becomes 128), and reports whether the
    // PNG was written. The clamp keeps a channel outside 0 to 1 from wrapping round in the cast.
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

// `half` is the full half extent, rounded corners included, because the radius is taken off the
// box before it is added back as a distance. With half (10, 10) and radius 4, a point 10 right of
// the centre has q = (4, -6) and distance 4 - 4 = 0, on the edge; the corner (10, 10) has q = (4,
// 4) and lies 1.66 outside. The radius must not exceed the smaller half extent, or the shape
// shrinks away from its box.
std::function<float(vec2)> roundRect(vec2 center, vec2 half, float radius) {
    return [=](vec2 p) {
        const vec2 q = glm::abs(p - center) - half + radius;
        return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}
std::function<float(vec2)> circle(vec2 center, float r) {
    return [=](vec2 p) { return glm::length(p - center) - r; };
}
// r is the middle of the stroke: radius 58 with thickness 4 covers 56 to 60.
std::function<float(vec2)> ring(vec2 center, float r, float thickness) {
    return [=](vec2 p) { return std::abs(glm::length(p - center) - r) - thickness * 0.5f; };
}
// Convex polygon, points in either order.
std::function<float(vec2)> polygon(std::vector<vec2> pts) {
    // Twice the signed area; its sign tells the winding. Points of negative area are reversed, so
    // that (e.y, -e.x) below points out of the polygon for each edge and the inside comes out
    // negative.
    float area = 0.0f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0f) {
        std::reverse(pts.begin(), pts.end());
    }
    return [=](vec2 p) {
        // The largest of the signed distances to the edge lines: a point is inside when it is
        // behind all of them. That holds for convex outlines alone, so other shapes are built from
        // several fills. Neighbouring points must differ, since a zero-length edge has no
        // direction to normalise.
        float d = -1e9f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            const vec2 e = glm::normalize(b - a);
            d = std::max(d, (p - a).x * e.y - (p - a).y * e.x);
        }
        return d;
    };
}

// kDark is slightly see-through, so what lies behind a sprite shows faintly through it; the other
// colours here are opaque.
const vec4 kDark{0.12f, 0.13f, 0.15f, 0.85f}, kRim{0.85f, 0.87f, 0.9f, 1.0f},
    kGreen{0.2f, 0.85f, 0.3f, 1.0f}, kOff{0.45f, 0.47f, 0.5f, 1.0f},
    kOrange{1.0f, 0.6f, 0.1f, 1.0f}, kRed{0.9f, 0.15f, 0.12f, 1.0f}, kWhite{1, 1, 1, 1};

// A dial's opaque face: dark, so white numbers read on any scene behind it.
const vec4 kFace{0.1f, 0.11f, 0.13f, 1.0f};

// A scale mark along `dir` from radius r0 to r1 out of the dial's centre.
void tick(Canvas& c, vec2 dir, float r0, float r1, float halfWidth, vec4 color) {
    // The centre is fixed at (128, 128), which suits the 256 pixel dials. `dir` must have length 1
    // for the radii and the half width to be in pixels.
    const vec2 a = vec2(128) + dir * r0, b = vec2(128) + dir * r1;
    const vec2 n(-dir.y, dir.x);
    c.fill(polygon({a - n * halfWidth, a + n * halfWidth, b + n * halfWidth, b - n * halfWidth}),
           color);
}

Canvas pedal(vec4 body, vec4 ridges, int w, int h) {
    Canvas c(w, h);
    const vec2 mid(w / 2.0f, h / 2.0f);
    // The body is painted over a larger rim plate, insets of 8 and 3 pixels leaving a 5 pixel
    // border. Swapping the two fills would hide the body.
    c.fill(roundRect(mid, mid - 3.0f, 18), kRim);
    c.fill(roundRect(mid, mid - 8.0f, 14), body);
    // Ridges 8 pixels high, one every 22 pixels, stopping short of the lower edge: a height of 192
    // gives seven, at y = 24 to 156.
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
    // The shaft runs from x = 42 to 86 and reaches well into either head, so no seam shows between
    // them. The overlap is painted twice, which stays invisible as long as the colour is opaque.
    c.fill(roundRect({64, 64}, {22, 13}, 2), color);
    return c;
}

// Seven-segment digits, so the level tiles carry their numbers without a font.
void digit(Canvas& c, int d, vec2 center, float height, vec4 color) {
    // The segments lit for each digit, so d must be 0 to 9. a, g and d are the top, middle and
    // bottom bars, b and c the right side from the top down, f and e the left side.
    static const char* segs[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                   "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    // h is half the height between the middles of the top and bottom bars, w the distance from the
    // centre to the side bars, t half a bar's thickness. A height of 70 gives 35, 19.6 and 5.25.
    const float h = height / 2.0f, w = height * 0.28f, t = height * 0.075f;
    if (d == 1)
        center.x -= w;  // a one stands in the middle of its cell, not at its right edge
    for (const char* p = segs[d]; *p; ++p) {
        vec2 at = center, half{w, t};
        switch (*p) {
            case 'a':
                at.y -= h;
                break;
            case 'd':
                at.y += h;
                break;
            case 'g':
                break;
            case 'b':
                at += vec2(w, -h / 2);
                // Shortened by t at both ends, an upright bar stops where the level bars begin: at
                // height 70 it spans 29.75 to 5.25 above the centre. The four upright cases share
                // this size.
                half = {t, h / 2 - t};
                break;
            case 'c':
                at += vec2(w, h / 2);
                half = {t, h / 2 - t};
                break;
            case 'e':
                at += vec2(-w, h / 2);
                half = {t, h / 2 - t};
                break;
            case 'f':
                at += vec2(-w, -h / 2);
                half = {t, h / 2 - t};
                break;
        }
        c.fill(roundRect(at, half, t), color);
    }
}

// n must not be negative: a minus sign would index outside the segment table.
void number(Canvas& c, int n, vec2 center, float height, vec4 color) {
    const std::string s = std::to_string(n);
    const float step = height * 0.62f;
    // Puts the middle of the row of digits at center.x. For 10 at height 70 the step is 43.4, so
    // around x = 80 the digits stand at 58.3 and 101.7.
    float x = center.x - step * (static_cast<float>(s.size()) - 1) / 2.0f;
    for (char ch : s) {
        digit(c, ch - '0', {x, center.y}, height, color);
        x += step;
    }
}

// The menus' look: deep blue panels with a light rim, amber primary buttons, blue secondary
// ones, a yellow focus frame.
const vec4 kNavy{0.07f, 0.10f, 0.17f, 0.95f}, kNavyRim{0.33f, 0.42f, 0.58f, 1.0f},
    kAmber{1.0f, 0.62f, 0.12f, 1.0f}, kAmberDark{0.75f, 0.38f, 0.02f, 1.0f},
    kBlue{0.16f, 0.42f, 0.82f, 1.0f}, kBlueDark{0.08f, 0.24f, 0.52f, 1.0f},
    kFocus{1.0f, 0.88f, 0.2f, 1.0f};

Canvas button(vec4 body, vec4 rim, int w, int h) {
    Canvas c(w, h);
    const vec2 mid(w / 2.0f, h / 2.0f);
    c.fill(roundRect(mid, mid - 1.0f, 22), rim);
    // The body sits 3 pixels above the middle, so a 96 pixel high button shows 5 pixels of rim
    // above it and 11 below, which reads as thickness.
    c.fill(roundRect(mid - vec2(0, 3), mid - vec2(6, 9), 18), body);
    // A lighter band along the top reads as a raised face.
    c.fill(roundRect({mid.x, 18}, {mid.x - 18, 6}, 6), vec4(1, 1, 1, 0.18f));
    return c;
}

// Names passed to `save` carry their subfolder; the caller chooses the root folder and counts the
// failures.
void menuSprites(const std::function<void(const Canvas&, const std::string&)>& save) {
    {
        Canvas p(512, 320);
        p.fill(roundRect({256, 160}, {254, 158}, 28), kNavyRim);
        p.fill(roundRect({256, 160}, {249, 153}, 24), kNavy);
        save(p, "Menus/Panel");
    }
    save(button(kAmber, kAmberDark, 320, 96), "Menus/Button");
    save(button(kBlue, kBlueDark, 320, 96), "Menus/ButtonBlue");
    {
        Canvas f(320, 112);
        f.fill(
            [](vec2 q) {
                const float outer = roundRect({160, 56}, {158, 54}, 28)(q);
                const float inner = roundRect({160, 56}, {150, 46}, 22)(q);
                // Cuts the inner rectangle out of the outer one: a point is inside the frame when
                // it is inside `outer` and outside `inner`. The 8 pixel frame leaves its middle
                // transparent.
                return std::max(outer, -inner);
            },
            kFocus);
        save(f, "Menus/Focus");
    }
    for (bool right : {false, true}) {
        Canvas c(128, 128);
        c.fill(circle({64, 64}, 62), kAmberDark);
        // Set 3 pixels higher than the dark disc, the face leaves a thicker edge below, like the
        // buttons. The two arrowheads mirror each other about x = 64.
        c.fill(circle({64, 61}, 56), kAmber);
        c.fill(right ? polygon({{92, 61}, {50, 33}, {50, 89}})
                     : polygon({{36, 61}, {78, 33}, {78, 89}}),
               kWhite);
        save(c, right ? "Menus/ArrowRight" : "Menus/ArrowLeft");
    }
    {
        Canvas c(96, 96);
        c.fill(circle({48, 48}, 46), vec4(0.05f, 0.06f, 0.1f, 0.85f));
        // The shackle is a whole ring; the lock's body, painted next, hides its lower part. The
        // keyhole then goes on top in the disc's colour, but opaque.
        c.fill(ring({48, 38}, 14, 7), kRim);
        c.fill(roundRect({48, 58}, {22, 17}, 5), kRim);
        c.fill(circle({48, 56}, 5), vec4(0.05f, 0.06f, 0.1f, 1));
        c.fill(roundRect({48, 64}, {2.5f, 7}, 2), vec4(0.05f, 0.06f, 0.1f, 1));
        save(c, "Menus/Lock");
    }
    {
        Canvas c(96, 96);
        c.fill(circle({48, 48}, 46), vec4(0.75f, 0.16f, 0.12f, 1));
        const vec2 m(48, 48);
        // Two bars, 48 long and 10 wide, along the two diagonals; n is a quarter turn from a.
        for (float s : {1.0f, -1.0f}) {
            const vec2 a = glm::normalize(vec2(1, s));
            const vec2 n(-a.y, a.x);
            c.fill(polygon({m - a * 24.0f - n * 5.0f, m - a * 24.0f + n * 5.0f,
                            m + a * 24.0f + n * 5.0f, m + a * 24.0f - n * 5.0f}),
                   kWhite);
        }
        save(c, "Menus/Close");
    }
    {
        // Dusk sky over a road that runs into the distance.
        Canvas c(640, 360);
        for (int y = 0; y < 360; ++y) {
            const float k = static_cast<float>(y) / 359.0f;
            const vec4 top{0.05f, 0.08f, 0.18f, 1}, low{0.18f, 0.32f, 0.52f, 1};
            // A rectangle one pixel high centred on the row: its own pixels are at distance -0.5
            // or less and get full cover, the rows beside it are at +0.5 and get none. Each row so
            // takes exactly its gradient colour.
            c.fill(roundRect({320, y + 0.5f}, {320, 0.5f}, 0), glm::mix(top, low, k));
        }
        c.fill(polygon({{0, 360}, {0, 250}, {640, 250}, {640, 360}}), vec4(0.1f, 0.16f, 0.14f, 1));
        c.fill(polygon({{120, 360}, {300, 250}, {340, 250}, {520, 360}}),
               vec4(0.2f, 0.21f, 0.24f, 1));
        for (int i = 0; i < 5; ++i) {
            // Dashes grow longer, wider and further apart towards the viewer: the first three
            // start at y = 252, 279.5 and 318 and are 8, 13 and 18 pixels long.
            const float y0 = 252 + 22.0f * i * (1 + i * 0.25f), y1 = y0 + 8 + 5.0f * i;
            const float w0 = 1.0f + 1.2f * i, w1 = w0 + 1.5f;
            c.fill(polygon({{320 - w0, y0}, {320 + w0, y0}, {320 + w1, y1}, {320 - w1, y1}}),
                   vec4(0.95f, 0.82f, 0.35f, 1));
        }
        save(c, "Menus/Background");
    }
    {
        Canvas frame(520, 40);
        frame.fill(roundRect({260, 20}, {258, 18}, 12), kNavyRim);
        frame.fill(roundRect({260, 20}, {253, 13}, 9), vec4(0.03f, 0.05f, 0.1f, 1));
        save(frame, "Menus/BarFrame");
        Canvas bar(512, 26);
        bar.fill(roundRect({256, 13}, {254, 11}, 9), kAmber);
        save(bar, "Menus/Bar");
    }
    {
        Canvas c(96, 96);
        c.fill(ring({48, 48}, 42, 8), kFocus);
        save(c, "Menus/Ring");
        Canvas d(96, 96);
        // Radius 34 against the ring's inner edge of 38 leaves a 4 pixel gap when the two are laid
        // centre on centre.
        d.fill(circle({48, 48}, 34), kWhite);
        save(d, "Menus/Swatch");
    }
    for (int n = 1; n <= 10; ++n) {
        for (bool selected : {false, true}) {
            Canvas c(160, 160);
            c.fill(roundRect({80, 80}, {78, 78}, 24), selected ? kFocus : kBlueDark);
            c.fill(roundRect({80, 77}, {71, 70}, 20), selected ? kAmber : kBlue);
            number(c, n, {80, 80}, 70, kWhite);
            // The suffix _2 marks the selected look of a level's tile, _1 the plain one.
            save(c, "LevelSelection/" + std::to_string(n) + (selected ? "_2" : "_1"));
        }
    }
}


// The game's icon: an amber truck on the menu background's dusk road, in a rounded square.
// Drawn afresh at each size (`size` pixels square) so small icons stay sharp; the shapes are
// laid out on a 256-unit square.
Canvas icon(int size) {
    Canvas c(size, size);
    const float k = static_cast<float>(size) / 256.0f;
    auto at = [k](float x, float y) { return vec2(x, y) * k; };
    const auto square = roundRect(at(128, 128), at(120, 120), 44 * k);
    // Sky: the menu background's dusk, top to horizon, clipped to the square.
    for (int y = 0; y < size; ++y) {
        const float t = std::clamp((y + 0.5f) / (160.0f * k), 0.0f, 1.0f);
        const vec4 top{0.05f, 0.08f, 0.18f, 1}, low{0.18f, 0.32f, 0.52f, 1};
        const auto band = roundRect({size * 0.5f, y + 0.5f}, {size * 0.5f, 0.5f}, 0);
        c.fill([&](vec2 p) { return std::max(band(p), square(p)); }, glm::mix(top, low, t));
    }
    const auto clip = [&](std::function<float(vec2)> f) {
        return [=](vec2 p) { return std::max(f(p), square(p)); };
    };
    c.fill(clip(polygon({at(0, 256), at(0, 168), at(256, 168), at(256, 256)})),
           vec4(0.2f, 0.21f, 0.24f, 1));
    // The lane line, then the truck: box, cab, window, wheels.
    c.fill(clip(roundRect(at(128, 222), at(100, 4), 3 * k)), vec4(0.95f, 0.82f, 0.35f, 1));
    c.fill(roundRect(at(100, 132), at(64, 40), 8 * k), kAmberDark);
    c.fill(roundRect(at(100, 128), at(58, 32), 6 * k), kAmber);
    c.fill(roundRect(at(192, 142), at(30, 34), 10 * k), kAmber);
    c.fill(roundRect(at(200, 128), at(16, 14), 4 * k), vec4(0.55f, 0.78f, 0.95f, 1));
    c.fill(roundRect(at(136, 180), at(98, 8), 4 * k), kAmberDark);
    for (float x : {72.0f, 190.0f}) {
        c.fill(circle(at(x, 192), 22 * k), vec4(0.08f, 0.08f, 0.1f, 1));
        c.fill(circle(at(x, 192), 9 * k), kRim);
    }
    const float rim = std::max(3.0f * k, 1.0f);
    const auto inner = roundRect(at(128, 128), at(120, 120) - rim, 44 * k - rim);
    c.fill([&](vec2 p) { return std::max(square(p), -inner(p)); }, kNavyRim);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string assets = argc > 1 ? argv[1] : "assets";
    const std::string base = assets + "/2D/";
    std::string root = base + "GamePlay/";
    std::filesystem::create_directories(root);
    int failures = 0;
    auto save = [&](const Canvas& c, const std::string& name) {
        const std::string file = root + name + ".png";
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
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
        // Speedometer: km/h on a 270° scale, 0 at the lower left (225°) clockwise to 60 at the
        // lower right (-45°), as VehicleGUI turns its speedometer needle (speedometerAngle);
        // the gap at the bottom is for the speed in figures.
        Canvas c(256, 256);
        const vec2 mid(128);
        c.fill(circle(mid, 124), kFace);
        c.fill(ring(mid, 120, 5), kRim);
        for (int kmh = 0; kmh <= 60; kmh += 5) {
            const float r = glm::radians(225.0f - 270.0f * kmh / 60.0f);
            const vec2 dir(std::cos(r), -std::sin(r));
            const bool major = kmh % 10 == 0;
            tick(c, dir, major ? 92.0f : 102.0f, 113.0f, major ? 2.8f : 1.6f, kRim);
            if (major) {
                c.text(std::to_string(kmh), mid + dir * 72.0f, 24.0f, kWhite);
            }
        }
        c.text("km/h", mid + vec2(0, 35), 22.0f, kOrange);
        c.fill(circle(mid, 10), kRim);
        save(c, "Speedometer");
    }
    {
        // Tachometer: engine speed from +175° (0 RPM) clockwise to -85° (5200 RPM), as the
        // tachometer needle turns; numbers in thousands up to 4, red ticks from 4500 (the
        // lower middle stays clear for the speed); the gap at the lower left is for the gear.
        Canvas c(256, 256);
        const vec2 mid(128);
        c.fill(circle(mid, 124), kFace);
        c.fill(ring(mid, 120, 5), kRim);
        for (int rpm = 0; rpm <= 5000; rpm += 500) {
            const float r = glm::radians(175.0f - rpm / 20.0f);
            const vec2 dir(std::cos(r), -std::sin(r));
            const bool major = rpm % 1000 == 0;
            tick(c, dir, major ? 92.0f : 102.0f, 113.0f, major ? 2.8f : 1.6f,
                 rpm >= 4500 ? kRed : kRim);
            if (major && rpm < 5000) {
                c.text(std::to_string(rpm / 1000), mid + dir * 70.0f, 26.0f,
                       rpm >= 4500 ? kRed : kWhite);
            }
        }
        c.text("x1000 rpm", mid + vec2(0, -28), 18.0f, kOrange);
        c.fill(circle(mid, 10), kRim);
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
        // The indicator's blinking lamp: a plain disc the HUD tints amber (a heart there read
        // as a life).
        Canvas lamp(32, 32);
        lamp.fill(circle({16, 16}, 15), vec4(0.35f, 0.35f, 0.35f, 1.0f));
        lamp.fill(circle({16, 16}, 12), kWhite);
        save(lamp, "Lamp");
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
        // The truck on the minimap: a sharp arrowhead pointing east (the map turns it to the
        // heading), blue inside a white edge so it stands out on the roads and the route.
        Canvas m(64, 64);
        m.fill(polygon({{6, 6}, {62, 32}, {6, 58}, {20, 32}}), kWhite);
        m.fill(polygon({{12, 15}, {52, 32}, {12, 49}, {23, 32}}), vec4(0.1f, 0.55f, 0.95f, 1.0f));
        save(m, "MapTruck");
    }
    // Menu sprites live beside the HUD's: 2D/Menus/ and 2D/LevelSelection/.
    root = base;
    menuSprites(save);
    // The icon in the desktop theme's sizes (installed to share/icons/hicolor/; the window
    // icon is the 64-pixel one).
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string px = std::to_string(size);
        root = assets + "/Icons/hicolor/" + px + "x" + px + "/apps/";
        save(icon(size), "depotdrive");
    }
    return failures == 0 ? 0 : 1;
}
