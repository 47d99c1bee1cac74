/*
 * Paints the sign pictures pixel by pixel in memory and writes them out as PNG files. Each picture
 * starts as one flat colour; signed-distance shapes and then font glyphs are blended over it, so
 * drawing order decides what ends up on top. writeSigns drives it all: it checks the font, queues
 * a board for each lot with a landmark and then the three signals, and saves only once the whole
 * queue is drawn. The first failed save ends the run, leaving the files written before it in
 * place.
 */
#include "tools/town/signs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/render/font.h"
#include "platform/render/image.h"

namespace town {

std::string boardColour(const std::string& landmark) {
    static const std::map<std::string, std::string> colours = {
        {"Depot", "#c25e12"},    {"TyreShop", "#202020"},      {"Office", "#2a4766"},
        {"ShowRoom", "#b21f24"}, {"PetrolPump", "#d32f2f"},    {"RefuelStation", "#2e7d32"},
        {"DumpingSpot", "#5d4037"}, {"Yard", "#6d4c41"}};
    auto it = colours.find(landmark);
    // An unlisted landmark falls through to blue, so adding one to the plan needs no entry here.
    return it == colours.end() ? "#1f4e8c" : it->second;  // parking: blue
}

namespace {

// Pixels lie row after row, w * h of them, with colour not multiplied by alpha.
struct Picture {
    int w, h;
    std::vector<glm::vec4> px;
    Picture(int width, int height, glm::vec4 fill) : w(width), h(height), px(width * height, fill) {}
    void blend(int x, int y, glm::vec4 c) {
        // Clips to the picture, so callers such as letter may pass coordinates beyond its edges.
        if (x < 0 || y < 0 || x >= w || y >= h || c.a <= 0.0f)
            return;
        glm::vec4& d = px[y * w + x];
        // Source-over blending: colours are weighted by alpha, then divided by the resulting alpha
        // to undo the weighting. When both alphas are 0 the division is skipped.
        const float a = c.a + d.a * (1.0f - c.a);
        if (a > 0.0f)
            d = glm::vec4((glm::vec3(c) * c.a + glm::vec3(d) * d.a * (1.0f - c.a)) / a, a);
    }
    // Paints where the signed distance (pixels, negative inside) is inside, anti-aliased.
    void shape(const std::function<float(glm::vec2)>& sdf, glm::vec4 c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Sampled at the pixel's centre: a distance of -0.5 or less covers fully, 0 covers
                // half, 0.5 or more not at all.
                const float cover = std::clamp(0.5f - sdf({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
                blend(x, y, {glm::vec3(c), c.a * cover});
            }
    }
    // `upsideDown` for pictures on box faces, which run their picture's rows bottom up.
    bool save(const std::filesystem::path& file, bool upsideDown = false) const {
        std::vector<std::uint8_t> out(px.size() * 4);
        for (std::size_t i = 0; i < px.size(); ++i) {
            const std::size_t row = i / static_cast<std::size_t>(w), column = i % static_cast<std::size_t>(w);
            // Flipped, row 0 of a 128-row picture lands in row 127; columns keep their order, so
            // nothing is mirrored sideways.
            const std::size_t to = (upsideDown ? static_cast<std::size_t>(h) - 1 - row : row) * w + column;
            for (int k = 0; k < 4; ++k)
                out[to * 4 + k] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i][k], 0.0f, 1.0f) * 255));
        }
        return dd::images::writePng(file.string(), w, h, out);
    }
};

// Expects "#rrggbb": "#c25e12" gives c2 = 194, so red is 194 / 255 = 0.76. std::stoi throws if a
// pair does not start with a hex digit.
glm::vec4 parse(const std::string& hex) {
    const auto byte = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f; };
    return {byte(0), byte(1), byte(2), 1.0f};
}

// White lettering centred in the picture, as large as fits.
void letter(Picture& p, const dd::text::Font& font, const std::string& words, float size) {
    // On a 512-pixel board the words may take 460.8 pixels. Shrinking stops at 12, so a very long
    // name can still be wider than that.
    while (size > 12.0f && font.measure(words, size) > p.w * 0.9f)
        size -= 2.0f;
    dd::text::LayoutOptions o;
    o.size = size;
    o.h = dd::text::HAlign::Center;
    o.v = dd::text::VAlign::Middle;
    o.wrap = false;
    const auto layout = font.layout(words, {0, 0}, {static_cast<float>(p.w), static_cast<float>(p.h)}, o);
    const dd::Bitmap& atlas = *font.atlas();
    for (const auto& g : layout.glyphs) {
        for (int y = static_cast<int>(std::floor(g.p0.y)); y < static_cast<int>(std::ceil(g.p1.y)); ++y) {
            for (int x = static_cast<int>(std::floor(g.p0.x)); x < static_cast<int>(std::ceil(g.p1.x)); ++x) {
                const float fu = (x + 0.5f - g.p0.x) / (g.p1.x - g.p0.x);
                const float fv = (y + 0.5f - g.p0.y) / (g.p1.y - g.p0.y);
                if (fu < 0 || fu > 1 || fv < 0 || fv > 1)
                    continue;
                // Takes the nearest atlas texel. The clamp matters at the far edge, where a
                // coordinate of 1 would index one past the last column.
                const int ax = std::clamp(static_cast<int>((g.uv0.x + fu * (g.uv1.x - g.uv0.x)) * atlas.width), 0, atlas.width - 1);
                const int ay = std::clamp(static_cast<int>((g.uv0.y + fv * (g.uv1.y - g.uv0.y)) * atlas.height), 0, atlas.height - 1);
                const float a = atlas.rgba[static_cast<std::size_t>((ay * atlas.width + ax) * 4 + 3)] / 255.0f;
                p.blend(x, y, {1, 1, 1, a});
            }
        }
    }
}

// Distance to a regular polygon as the largest distance to its edge lines. r reaches the corners,
// so edges lie at r * cos(half a step): for 8 sides and r = 60, about 55.4 from the centre. The
// lambda captures by value because it outlives this call.
std::function<float(glm::vec2)> regular(glm::vec2 c, float r, int sides, float turn) {
    return [=](glm::vec2 q) {
        const float step = 6.2831853f / sides;
        float d = -1e9f;
        for (int i = 0; i < sides; ++i) {
            const float a = turn + step * (i + 0.5f);
            const glm::vec2 n(std::cos(a), std::sin(a));
            d = std::max(d, glm::dot(q - c, n) - r * std::cos(step * 0.5f));
        }
        return d;
    };
}

}  // namespace

bool writeSigns(const Plan& plan, const std::filesystem::path& assetsDir, std::string& error) {
    const auto font = dd::text::Font::defaultFont();
    if (!font || font->isBuiltIn()) {
        error = "no font to letter the signs with (fonts-dejavu-core)";
        return false;
    }
    const auto dir = assetsDir / "2D" / "Town";
    std::filesystem::create_directories(dir);
    std::vector<std::pair<std::filesystem::path, Picture>> pictures;
    for (const auto& lot : plan.lots) {
        if (lot.landmark.empty())
            continue;
        Picture p(512, 128, parse(boardColour(lot.landmark)));
        // A white rim, then the name.
        p.shape([](glm::vec2 q) {
            // The outline of a 496 x 112 box, thickened by 3 pixels each way: a 6-pixel rim whose
            // outer edge stays 5 pixels inside the picture.
            const glm::vec2 d = glm::abs(q - glm::vec2(256, 64)) - glm::vec2(248, 56);
            return std::abs(std::max(d.x, d.y)) - 3.0f;
        }, {1, 1, 1, 1});
        letter(p, *font, lot.sign, 76.0f);
        // Lots sharing a landmark share a file name, and the later one overwrites the earlier.
        pictures.emplace_back(dir / ("Sign" + lot.landmark + ".png"), std::move(p));
    }
    // Signal signs: white shapes the HUD tints, with a dark rim so each shape stands out.
    const glm::vec2 c(64, 64);
    struct Signal {
        const char* name;
        int sides;
        float turn;
    };
    // With 64 sides the edges stray less than 0.1 pixel from a true circle of radius 60.
    for (const Signal s : {Signal{"SignalStop", 8, 0.0f}, Signal{"SignalWait", 3, -1.5708f - 3.14159f / 3},
                           Signal{"SignalGo", 64, 0.0f}}) {
        Picture p(128, 128, {0, 0, 0, 0});
        const float r = s.sides == 3 ? 66.0f : 60.0f;
        const glm::vec2 centre = s.sides == 3 ? glm::vec2(64, 74) : c;
        // The dark shape goes first; the smaller white one covers its middle and leaves the rim.
        p.shape(regular(centre, r, s.sides, s.turn), {0.08f, 0.08f, 0.08f, 1});
        p.shape(regular(centre, r - 6.0f, s.sides, s.turn), {1, 1, 1, 1});
        pictures.emplace_back(dir / (std::string(s.name) + ".png"), std::move(p));
    }
    for (const auto& [file, picture] : pictures) {
        // Signal names also begin with "Sign", hence the second test: only boards are flipped.
        const bool board = file.filename().string().rfind("Sign", 0) == 0 &&
                           file.filename().string().rfind("Signal", 0) != 0;
        if (!picture.save(file, board)) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

}  // namespace town
