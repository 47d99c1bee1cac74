// Cast shadows: a mesh marked so throws its own shape onto its ground plane along the sun,
// every shadowed pixel darkened once however many flattened triangles cover it.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/math.h"
#include "platform/render/mesh_generators.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "tests/platform/render/display.h"

namespace {

using namespace dd;

constexpr int kW = 160, kH = 120;

TEST(RenderCastShadow, ABoxAboveTheGroundDarkensItsShadowOnceAndNothingElse) {
    if (!test::XDisplay::ensure()) {
        GTEST_SKIP() << "no X display and no Xvfb";
    }
    window::Config c;
    c.width = kW;
    c.height = kH;
    c.hidden = true;
    c.vsync = false;
    auto win = window::open(c);
    ASSERT_TRUE(win);
    auto renderer = render::createGlRenderer();
    ASSERT_TRUE(renderer);

    // Looking straight down from 10 m onto white ground; a 1 m box floats 2 m up at the
    // origin and the sun shines down at 45 degrees toward +x, so the shadow lies from x 1 to
    // x 3 (the box's bottom and top cast 1.5 and 2.5 m along).
    render::RenderList list;
    list.view.position = {0, 10, 0};
    list.view.rotation = math::fromEuler({90, 0, 0});
    list.environment.sunDirection = {1, -1, 0};
    list.environment.fogStart = 500.0f;
    list.environment.fogEnd = 1000.0f;
    render::MeshDraw ground;
    ground.mesh = meshgen::plane({40, 40});
    ground.unlit = true;
    list.meshes.push_back(ground);
    render::MeshDraw box;
    box.mesh = meshgen::box({1, 1, 1});
    box.model = glm::translate(glm::mat4(1.0f), {0, 2, 0});
    box.color = {1, 0, 0, 1};
    box.unlit = true;
    box.castsShadow = true;
    list.meshes.push_back(box);

    // Screen column of a world x on the ground (z 0 is the middle row).
    const float half = 10.0f * std::tan(glm::radians(30.0f)) * kW / kH;
    auto at = [&](const std::vector<std::uint8_t>& px, float x) {
        const int col = static_cast<int>((x / half * 0.5f + 0.5f) * kW);
        return px[(static_cast<std::size_t>(kH / 2) * kW + col) * 4 + 1];  // green: not the box
    };
    // The renderer draws only the flattened faces that wind one way; a mirrored model turns
    // every winding round, and its shadow must not lose the other half.
    for (const float mirror : {1.0f, -1.0f}) {
        SCOPED_TRACE(mirror < 0.0f ? "mirrored" : "as modelled");
        list.meshes[1].model =
            glm::scale(glm::translate(glm::mat4(1.0f), {0, 2, 0}), {mirror, 1.0f, 1.0f});
        renderer->draw(list, kW, kH);
        const auto px = renderer->readPixels(kW, kH);
        const int shadow = at(px, 2.0f);
        EXPECT_NEAR(shadow, 255 * (1.0f - 0.38f), 4) << "darkened once";
        EXPECT_EQ(at(px, 1.3f), shadow) << "the whole shadow equally dark";
        EXPECT_EQ(at(px, 2.7f), shadow);
        EXPECT_EQ(at(px, 3.6f), 255) << "beyond the shadow";
        EXPECT_EQ(at(px, -2.0f), 255) << "on the sunny side";
    }

    list.meshes[1].castsShadow = false;
    renderer->draw(list, kW, kH);
    const auto px = renderer->readPixels(kW, kH);
    EXPECT_EQ(at(px, 2.0f), 255) << "a mesh not marked casts nothing";
}

}  // namespace
