// The GL renderer drawing into a hidden window under Xvfb / llvmpipe: what reaches the
// pixels, not how the calls were made.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "platform/render/mesh_generators.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "tests/platform/render/display.h"

namespace {

using namespace dd;

constexpr int kW = 160, kH = 120;

class GlFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::XDisplay::ensure()) {
            GTEST_SKIP() << "no X display and no Xvfb";
        }
        window::Config c;
        c.width = kW;
        c.height = kH;
        c.hidden = true;
        c.vsync = false;
        win = window::open(c);
        ASSERT_TRUE(win) << "window with a GL 3.3 core context";
        renderer = render::createGlRenderer();
        ASSERT_TRUE(renderer);
        list.environment.sky = {0.0f, 0.0f, 1.0f};
        list.environment.fogStart = 500.0f;
        list.environment.fogEnd = 1000.0f;
    }

    glm::u8vec4 pixel(const std::vector<std::uint8_t>& px, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }

    std::vector<std::uint8_t> frame() {
        renderer->draw(list, kW, kH);
        return renderer->readPixels(kW, kH);
    }

    std::unique_ptr<window::Window> win;
    std::unique_ptr<render::Renderer> renderer;
    render::RenderList list;
};

TEST_F(GlFixture, EmptyFrameIsSkyColour) {
    const auto px = frame();
    EXPECT_EQ(pixel(px, 3, 3), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(pixel(px, kW - 1, kH - 1), glm::u8vec4(0, 0, 255, 255));
}

TEST_F(GlFixture, LitBoxAheadOfCameraIsDrawnInItsColourAndShaded) {
    // Camera at the origin looking along +z; a red box 5 m ahead fills the centre.
    render::MeshDraw d;
    d.mesh = meshgen::box({2, 2, 2});
    d.model = glm::translate(glm::mat4(1.0f), {0, 0, 5});
    d.color = {1, 0, 0, 1};
    list.meshes.push_back(d);
    list.environment.ambient = {0.2f, 0.2f, 0.2f};
    list.environment.sunDirection = {0, 0, 1};  // shining straight onto the face we see
    list.environment.sunColor = {0.5f, 0.5f, 0.5f};
    auto px = frame();
    glm::u8vec4 c = pixel(px, kW / 2, kH / 2);
    EXPECT_NEAR(c.r, 255 * 0.7, 3);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(pixel(px, 2, 2), glm::u8vec4(0, 0, 255, 255)) << "corner still sky";

    EXPECT_EQ(renderer->draw(list, kW, kH).drawCalls, 1);

    // Behind the camera nothing shows, and it is not even drawn.
    list.meshes[0].model = glm::translate(glm::mat4(1.0f), {0, 0, -5});
    px = frame();
    EXPECT_EQ(pixel(px, kW / 2, kH / 2), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(renderer->draw(list, kW, kH).drawCalls, 0);
}

TEST_F(GlFixture, EditedMeshIsUploadedAgain) {
    auto mesh = meshgen::box({2, 2, 2});
    render::MeshDraw d;
    d.mesh = mesh;
    d.model = glm::translate(glm::mat4(1.0f), {0, 0, 5});
    d.unlit = true;
    list.meshes.push_back(d);
    EXPECT_NE(pixel(frame(), kW / 2, kH / 2), glm::u8vec4(0, 0, 255, 255));
    for (auto& p : mesh->positions) {
        p.x += 10.0f;  // moved out of view
    }
    mesh->markChanged();
    EXPECT_EQ(pixel(frame(), kW / 2, kH / 2), glm::u8vec4(0, 0, 255, 255));
}

TEST_F(GlFixture, SkyFadesFromHazeToItsColourOverheadWithTheSunWhereTheLightComesFrom) {
    list.environment.skyGradient = true;
    list.environment.sky = {0.2f, 0.4f, 0.8f};
    list.environment.fogColor = {0.8f, 0.8f, 0.8f};
    list.environment.sunColor = {1.0f, 1.0f, 1.0f};
    // The sun 45 degrees up behind the camera (its light travels toward +z).
    list.environment.sunDirection = glm::normalize(glm::vec3(0.0f, -1.0f, 1.0f));
    const glm::u8vec4 haze(204, 204, 204, 255);
    // Looking level along +z, away from the sun: haze at the horizon, bluer higher up.
    auto px = frame();
    const glm::u8vec4 horizon = pixel(px, kW / 2, kH / 2), high = pixel(px, kW / 2, 0);
    EXPECT_NEAR(horizon.r, haze.r, 3);
    EXPECT_NEAR(horizon.b, haze.b, 3);
    EXPECT_LT(high.r, horizon.r - 40) << "toward the sky colour above the horizon";
    EXPECT_GT(high.b, high.r + 40);
    // Turned to face the sun: its disc in the middle, white, and the sky 15 degrees above it
    // brighter than without the sun there (red 61 of 255).
    list.view.rotation = glm::quatLookAtLH(-list.environment.sunDirection, glm::vec3(0, 1, 0));
    px = frame();
    const glm::u8vec4 sun = pixel(px, kW / 2, kH / 2);
    EXPECT_GE(std::min({sun.r, sun.g, sun.b}), 235);
    EXPECT_GT(pixel(px, kW / 2, kH / 4).r, 90) << "the glow round the sun";
    // A solid mesh covers the sky: the sky shades only what meshes leave uncovered.
    render::MeshDraw d;
    d.mesh = meshgen::box({2, 2, 2});
    d.model = glm::translate(glm::mat4(1.0f), -list.environment.sunDirection * 6.0f);
    d.color = {1, 0, 0, 1};
    d.unlit = true;
    list.meshes.push_back(d);
    EXPECT_EQ(pixel(frame(), kW / 2, kH / 2), glm::u8vec4(255, 0, 0, 255));
}

// A mirror ahead of the camera, facing it, shows what is behind the camera: a red box
// behind on the right in its right half, a green one behind on the left in its left half.
TEST_F(GlFixture, MirrorGlassShowsTheWorldBehindAsAMirrorDoes) {
    render::MeshDraw glass;
    glass.mesh = meshgen::plane({2.0f, 2.0f});
    glass.model = glm::rotate(glm::translate(glm::mat4(1.0f), {0, 0, 3}), glm::radians(-90.0f),
                              glm::vec3(1, 0, 0));  // its face (+y) turned toward the camera
    glass.unlit = true;
    glass.color = {0.5f, 0.5f, 0.5f, 1.0f};  // what it shows without a picture
    glass.mirror = 0;
    list.meshes.push_back(glass);
    for (const auto& [x, colour] : {std::pair{2.5f, glm::vec4(1, 0, 0, 1)},
                                    std::pair{-2.5f, glm::vec4(0, 1, 0, 1)}}) {
        render::MeshDraw box;
        box.mesh = meshgen::box({3, 3, 3});
        box.model = glm::translate(glm::mat4(1.0f), {x, 0, -10});
        box.color = colour;
        box.unlit = true;
        list.meshes.push_back(box);
    }
    render::MirrorPicture picture;
    picture.view.position = {0, 0, 3};
    picture.view.rotation = glm::quatLookAtLH(glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    picture.size = {64, 64};
    list.mirrors.push_back(picture);
    const auto px = frame();
    const glm::u8vec4 right = pixel(px, kW / 2 + 12, kH / 2), left = pixel(px, kW / 2 - 12, kH / 2);
    EXPECT_GT(right.r, 200);
    EXPECT_LT(right.g, 60);
    EXPECT_GT(left.g, 200);
    EXPECT_LT(left.r, 60);
    EXPECT_EQ(pixel(px, kW / 2, kH / 2), glm::u8vec4(0, 0, 255, 255)) << "the sky between them";
    // Without a picture (the driver refused it, or the glass is too small to need one) the
    // glass shows its own colour.
    list.mirrors.clear();
    list.meshes[0].mirror = -1;
    EXPECT_EQ(pixel(frame(), kW / 2 + 12, kH / 2), glm::u8vec4(128, 128, 128, 255));
}

TEST_F(GlFixture, FogFadesFarSurfacesIntoFogColour) {
    render::MeshDraw d;
    d.mesh = meshgen::box({40, 40, 1});
    d.model = glm::translate(glm::mat4(1.0f), {0, 0, 30});
    d.color = {1, 0, 0, 1};
    d.unlit = true;
    list.meshes.push_back(d);
    list.environment.fogColor = {0, 1, 0};
    list.environment.fogStart = 5.0f;
    list.environment.fogEnd = 20.0f;
    EXPECT_EQ(pixel(frame(), kW / 2, kH / 2), glm::u8vec4(0, 255, 0, 255));
}

TEST_F(GlFixture, UiQuadsCoverTheWorldInOrderAndTextHasInk) {
    list.addQuad({{40, 30}, {20, 20}, {0.5f, 0.5f}, 0, {1, 0, 0, 1}, nullptr});
    list.addQuad({{45, 30}, {10, 10}, {0.5f, 0.5f}, 0, {0, 1, 0, 1}, nullptr});
    auto font = text::Font::defaultFont();
    ASSERT_TRUE(font);
    text::LayoutOptions o;
    o.size = 30;
    render::UiText t{font->layout("HUD", {80, 60}, {160, 120}, o), {1, 1, 1, 1}, font};
    list.addText(t);
    const auto px = frame();
    EXPECT_EQ(pixel(px, 35, 30), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(pixel(px, 45, 30), glm::u8vec4(0, 255, 0, 255)) << "later quad on top";
    int white = 0;
    for (int y = 60; y < kH; ++y) {
        for (int x = 80; x < kW; ++x) {
            white += pixel(px, x, y).r > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 30) << "text drawn inside its rectangle";
    EXPECT_EQ(pixel(px, 10, 100), glm::u8vec4(0, 0, 255, 255)) << "and nowhere else";
}

TEST_F(GlFixture, LampGlowsWhenOnAndVanishesWhenOff) {
    list.lamps.push_back({{0, 0, 5}, {1, 0, 0}, 1.0f, 0.5f});
    EXPECT_GT(pixel(frame(), kW / 2, kH / 2).r, 200);
    list.lamps[0].intensity = 0.0f;
    EXPECT_EQ(pixel(frame(), kW / 2, kH / 2), glm::u8vec4(0, 0, 255, 255));
}

TEST_F(GlFixture, ShadowDarkensTheGroundUnderIt) {
    // Camera 6 m up looking straight down at a white unlit ground.
    list.view.position = {0, 6, 0};
    list.view.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    render::MeshDraw ground;
    ground.mesh = meshgen::plane({50, 50});
    ground.unlit = true;
    list.meshes.push_back(ground);
    EXPECT_EQ(pixel(frame(), kW / 2, kH / 2).r, 255);
    list.shadows.push_back({{0, 0, 0}, {1, 2}, 0, 0.6f});
    const auto px = frame();
    EXPECT_NEAR(pixel(px, kW / 2, kH / 2).r, 255 * 0.4, 4);
    EXPECT_EQ(pixel(px, 2, 2).r, 255) << "away from the blob";
}

// Opaque meshes are drawn single-sided. From every side a camera can see, each generated
// shape must still show its outer face, lit as facing the sun that shines along the view;
// culling the wrong winding shows sky, or the far inner wall lit by ambient alone. Mirrored
// model matrices turn the winding round and must show the same.
TEST_F(GlFixture, GeneratedShapesShowTheirOuterFaceFromEverySide) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        std::vector<glm::vec3> sides;  // directions from the shape to the camera
    };
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const std::vector<Case> cases = {
        {"box", meshgen::box({2, 2, 2}), {-z, z, -x, x, y, -y}},
        {"cylinder", meshgen::cylinder(1.0f, 2.0f), {-x, x, y, -y, -z, z}},
        {"wheel", meshgen::wheel(1.0f, 1.0f), {-x, x, y, -z}},
        {"ramp", meshgen::ramp(3.0f, 1.5f, 3.0f), {z, -x, x, -y}},
        {"plane", meshgen::plane({6, 6}), {y}},
    };
    list.environment.ambient = {0.2f, 0.2f, 0.2f};
    list.environment.sunColor = {0.5f, 0.5f, 0.5f};
    for (const Case& c : cases) {
        glm::vec3 lo, hi;
        c.mesh->bounds(lo, hi);
        const glm::vec3 centre = (lo + hi) * 0.5f;
        for (float mirror : {1.0f, -1.0f}) {
            for (const glm::vec3& side : c.sides) {
                render::MeshDraw d;
                d.mesh = c.mesh;
                d.model = glm::scale(glm::mat4(1.0f), {mirror, 1.0f, 1.0f});
                d.color = {1, 0, 0, 1};
                list.meshes = {d};
                const glm::vec3 target = glm::vec3(mirror, 1, 1) * centre;
                list.view.position = target + side * 6.0f;
                list.view.rotation = glm::quatLookAtLH(-side, std::abs(side.y) > 0.5f ? z : y);
                list.environment.sunDirection = -side;
                const auto px = frame();
                const glm::u8vec4 p = pixel(px, kW / 2, kH / 2);
                EXPECT_NEAR(p.r, 255 * 0.7, 10) << c.name << " seen from " << side.x << ","
                                                << side.y << "," << side.z << " mirror " << mirror;
                EXPECT_EQ(p.b, 0) << c.name;
            }
        }
    }
}

// The fog is left out only for draws that cannot reach the fog start: a ground plane whose
// centre is near the camera still fogs its far pixels.
TEST_F(GlFixture, LargeGroundCentredUnderTheCameraFogsItsFarPixels) {
    render::MeshDraw ground;
    ground.mesh = meshgen::plane({400, 400});
    ground.model = glm::translate(glm::mat4(1.0f), {0, -2, 0});
    ground.color = {1, 0, 0, 1};
    ground.unlit = true;
    list.meshes.push_back(ground);
    list.environment.fogColor = {0, 1, 0};
    list.environment.fogStart = 20.0f;
    list.environment.fogEnd = 25.0f;
    // Looking down just enough that the centre ray meets the ground 40 m away.
    list.view.rotation = glm::angleAxis(std::asin(2.0f / 40.0f), glm::vec3(1, 0, 0));
    const auto px = frame();
    EXPECT_EQ(pixel(px, kW / 2, kH / 2), glm::u8vec4(0, 255, 0, 255)) << "40 m: all fog";
    EXPECT_EQ(pixel(px, kW / 2, kH - 1), glm::u8vec4(255, 0, 0, 255)) << "underfoot: none";
}

// An opaque mesh with see-through texels blends over the solid meshes behind it, even when
// the list has it first.
TEST_F(GlFixture, SeeThroughTexelsShowTheSolidMeshBehindWhateverTheListOrder) {
    auto halfRed = std::make_shared<Bitmap>();
    halfRed->width = halfRed->height = 1;
    halfRed->rgba = {255, 0, 0, 128};
    render::MeshDraw front;
    front.mesh = meshgen::box({2, 2, 0.1f});
    front.model = glm::translate(glm::mat4(1.0f), {0, 0, 4});
    front.texture = halfRed;
    front.unlit = true;
    render::MeshDraw back;
    back.mesh = meshgen::box({4, 4, 1});
    back.model = glm::translate(glm::mat4(1.0f), {0, 0, 8});
    back.color = {0, 1, 0, 1};
    back.unlit = true;
    list.meshes = {front, back};
    const glm::u8vec4 c = pixel(frame(), kW / 2, kH / 2);
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.g, 127, 3) << "green box behind, not the sky";
    EXPECT_EQ(c.b, 0);
}

// An image drawn much smaller than its size is filtered through its mip levels: a
// one-texel checkerboard shrunk eight times comes out an even grey, not a pattern of
// whichever texels the pixels happen to land on.
TEST_F(GlFixture, ShrunkUiImageIsFilteredToItsAverage) {
    auto checker = std::make_shared<Bitmap>();
    checker->width = checker->height = 128;
    checker->rgba.resize(128 * 128 * 4);
    for (int yy = 0; yy < 128; ++yy) {
        for (int xx = 0; xx < 128; ++xx) {
            const std::uint8_t v = ((xx + yy) % 2) != 0 ? 255 : 0;
            std::uint8_t* t = &checker->rgba[static_cast<std::size_t>(yy * 128 + xx) * 4];
            t[0] = t[1] = t[2] = v;
            t[3] = 255;
        }
    }
    list.addQuad({{40.3f, 30.3f}, {16, 16}, {0, 0}, 0, {1, 1, 1, 1}, checker});
    const auto px = frame();
    for (int yy = 32; yy < 45; ++yy) {
        for (int xx = 42; xx < 55; ++xx) {
            ASSERT_NEAR(pixel(px, xx, yy).r, 128, 24) << xx << "," << yy;
        }
    }
}

// An image with a one-colour middle (a panel's face) is drawn as that colour in the middle and
// sampled only round it: wherever it is drawn and however scaled, the pixels are those of the
// same image sampled whole. The reference differs in its centre texel alone, which leaves it
// no one-colour middle; only pixels near that texel may differ.
TEST_F(GlFixture, UiImageWithAOneColourMiddleDrawsAsTheWholeImageSampled) {
    auto panel = [](bool flat) {
        auto b = std::make_shared<Bitmap>();
        b->width = b->height = 64;
        b->rgba.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                std::uint8_t* t = &b->rgba[static_cast<std::size_t>(y * 64 + x) * 4];
                const int edge = std::min(std::min(x, y), std::min(63 - x, 63 - y));
                const bool middle = edge >= 6;
                t[0] = middle ? 31 : static_cast<std::uint8_t>(40 * edge + 7 * x % 50);
                t[1] = middle ? 33 : static_cast<std::uint8_t>(200 - 3 * y);
                t[2] = middle ? 38 : 255;
                t[3] = middle ? 217 : static_cast<std::uint8_t>(edge == 0 ? 0 : 120 + 20 * edge);
            }
        }
        if (!flat) {
            b->rgba[static_cast<std::size_t>(32 * 64 + 32) * 4] = 30;  // the centre texel
        }
        return b;
    };
    const auto flatImage = panel(true), wholeImage = panel(false);
    struct Case {
        glm::vec2 at, size;
        float nearCentre;  ///< pixels from the centre the filter may carry the centre texel
        const char* what;
    };
    for (const Case& c :
         {Case{{10.4f, 7.7f}, {109.0f, 100.0f}, 5.0f, "enlarged, off the pixel grid"},
          Case{{30.0f, 20.0f}, {40.0f, 40.0f}, 6.0f, "shrunk, two levels"},
          Case{{60.2f, 50.6f}, {20.0f, 23.0f}, 6.0f, "shrunk to a third"}}) {
        SCOPED_TRACE(c.what);
        list.clear();
        list.addQuad({c.at, c.size, {0, 0}, 0, {1, 1, 1, 1}, flatImage});
        const auto flat = frame();
        list.clear();
        list.addQuad({c.at, c.size, {0, 0}, 0, {1, 1, 1, 1}, wholeImage});
        const auto whole = frame();
        const glm::vec2 centre = c.at + c.size * 0.5f;
        int compared = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (std::abs(x + 0.5f - centre.x) < c.nearCentre &&
                    std::abs(y + 0.5f - centre.y) < c.nearCentre) {
                    continue;
                }
                ++compared;
                ASSERT_EQ(pixel(flat, x, y), pixel(whole, x, y)) << x << "," << y;
            }
        }
        EXPECT_GT(compared, kW * kH / 2);
    }
}

// The HUD's vertices are uploaded again only when they change: a change must still show.
TEST_F(GlFixture, UiChangesShowInTheNextFrame) {
    list.addQuad({{40, 30}, {20, 20}, {0.5f, 0.5f}, 0, {1, 0, 0, 1}, nullptr});
    EXPECT_EQ(pixel(frame(), 40, 30), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(pixel(frame(), 40, 30), glm::u8vec4(255, 0, 0, 255)) << "unchanged";
    list.quads[0].color = {0, 1, 0, 1};
    EXPECT_EQ(pixel(frame(), 40, 30), glm::u8vec4(0, 255, 0, 255)) << "recoloured";
    list.addQuad({{100, 30}, {20, 20}, {0.5f, 0.5f}, 0, {1, 1, 1, 1}, nullptr});
    const auto px = frame();
    EXPECT_EQ(pixel(px, 40, 30), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(pixel(px, 100, 30), glm::u8vec4(255, 255, 255, 255)) << "one more quad";
    list.clear();
    EXPECT_EQ(pixel(frame(), 40, 30), glm::u8vec4(0, 0, 255, 255)) << "gone";
}

// A big mesh is drawn with only the triangles that can face the eye, selected again as the
// eye moves: wherever it goes (round, over and through a grid of boxes, mirrored or not), the
// picture is the one its parts give drawn whole one by one.
TEST_F(GlFixture, BigMeshShowsWhatItsPartsShowWhereverTheEyeGoes) {
    auto merged = std::make_shared<Mesh>();
    std::vector<render::MeshDraw> parts;
    for (int i = 0; i < 25; ++i) {
        const glm::vec3 at(static_cast<float>(i % 5) * 3.0f - 6.0f, 0.0f,
                           static_cast<float>(i / 5) * 3.0f + 4.0f);
        const MeshPtr box = meshgen::box({1.5f, 1.0f + 0.2f * static_cast<float>(i % 4), 1.5f});
        const auto base = static_cast<std::uint32_t>(merged->positions.size());
        for (std::size_t v = 0; v < box->positions.size(); ++v) {
            merged->positions.push_back(box->positions[v] + at);
            merged->normals.push_back(box->normals[v]);
        }
        for (std::uint32_t k : box->indices) {
            merged->indices.push_back(base + k);
        }
        render::MeshDraw d;
        d.mesh = box;
        d.model = glm::translate(glm::mat4(1.0f), at);
        parts.push_back(d);
    }
    merged->markChanged();
    ASSERT_GE(merged->indices.size() / 3, 256u) << "big enough to be drawn by selection";
    list.environment.ambient = {0.3f, 0.3f, 0.3f};
    list.environment.sunDirection = {-0.3f, -1.0f, 0.5f};
    list.environment.sunColor = {0.6f, 0.6f, 0.6f};
    for (float mirror : {1.0f, -1.0f}) {
        const glm::mat4 flip = glm::scale(glm::mat4(1.0f), {mirror, 1.0f, 1.0f});
        // Small steps (less than the selection's margin each) along a path through the grid.
        for (int step = 0; step < 40; ++step) {
            const float t = static_cast<float>(step) / 39.0f;
            const glm::vec3 eye(mirror * (-9.0f + 18.0f * t), 0.6f + 3.0f * std::sin(6.0f * t),
                                -2.0f + 16.0f * t);
            list.view.position = eye;
            list.view.rotation = glm::quatLookAtLH(
                glm::normalize(glm::vec3(mirror * 2.0f * std::cos(5.0f * t), -0.3f, 1.0f)),
                {0, 1, 0});
            render::MeshDraw whole;
            whole.mesh = merged;
            whole.model = flip;
            list.meshes = {whole};
            const auto selected = frame();
            list.meshes = parts;
            for (auto& p : list.meshes) {
                p.model = flip * parts[static_cast<std::size_t>(&p - list.meshes.data())].model;
            }
            const auto reference = frame();
            int differ = 0;
            for (std::size_t i = 0; i < reference.size(); i += 4) {
                differ += std::abs(reference[i] - selected[i]) > 2 ? 1 : 0;
            }
            EXPECT_EQ(differ, 0) << "step " << step << " mirror " << mirror;
        }
    }
}

// A mesh whose stand-in for the distance would differ by less than half a pixel is drawn from
// it; near, or once the mesh itself is edited, it is drawn itself.
TEST_F(GlFixture, FarWheelIsDrawnFromItsStandInAndStillShows) {
    const MeshPtr wheel = meshgen::byKind("wheel", {0.45f, 0.3f, 0});
    ASSERT_TRUE(wheel->distant);
    const int whole = static_cast<int>(wheel->indices.size() / 3);
    const int standIn = static_cast<int>(wheel->distant->indices.size() / 3);
    render::MeshDraw d;
    d.mesh = wheel;
    d.unlit = true;
    d.color = {1, 0, 0, 1};
    list.view.fovDegrees = 5.0f;  // a telephoto view, so the far wheel still covers the centre
    struct Case {
        float distance;
        bool edited;
        int triangles;
    };
    // Half a pixel of the stand-in's detail: 160 x 120 pixels, 5 degrees high.
    const float pixelsPerMetre = 60.0f / std::tan(glm::radians(2.5f));
    const float threshold = wheel->distantDetail * pixelsPerMetre / 0.5f;
    for (const Case& c : {Case{threshold * 0.8f, false, whole}, Case{threshold * 1.2f, false, standIn},
                          Case{threshold * 1.2f, true, whole}}) {
        if (c.edited) {
            wheel->markChanged();
        }
        d.model = glm::translate(glm::mat4(1.0f), {0, 0, c.distance + 0.15f}) *
                  glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0, 1, 0});
        list.meshes = {d};
        EXPECT_EQ(renderer->draw(list, kW, kH).triangles, c.triangles) << c.distance;
        EXPECT_EQ(pixel(frame(), kW / 2, kH / 2), glm::u8vec4(255, 0, 0, 255)) << c.distance;
    }
}

}  // namespace
