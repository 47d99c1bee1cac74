// Smooth edges: the renderer's multisampled 3D view blends the pixels along a slanted edge;
// on a software rasterizer the game does without (it would cost three frames' time) unless
// asked, as screenshots do.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh_generators.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "tests/platform/render/display.h"

namespace {

using namespace dd;

constexpr int kW = 160, kH = 120;

// Pixels that are neither the black sky nor the white box: the blended edge.
int blendedPixels(bool softwareSamples, int& samples) {
    window::Config c;
    c.width = kW;
    c.height = kH;
    c.hidden = true;
    c.vsync = false;
    auto win = window::open(c);
    if (!win) {
        ADD_FAILURE() << "window with a GL 3.3 core context";
        return -1;
    }
    render::Settings settings;
    settings.softwareSamples = softwareSamples;
    auto renderer = render::createGlRenderer(settings);
    samples = renderer->samples();
    render::RenderList list;
    list.environment.sky = {0, 0, 0};
    list.environment.fogStart = 500.0f;
    list.environment.fogEnd = 1000.0f;
    render::MeshDraw d;
    d.mesh = meshgen::box({2, 2, 0.1f});
    d.model = glm::rotate(glm::translate(glm::mat4(1.0f), {0, 0, 5}), 0.4f, {0, 0, 1});
    d.unlit = true;
    list.meshes.push_back(d);
    renderer->draw(list, kW, kH);
    const auto px = renderer->readPixels(kW, kH);
    int blended = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        blended += px[i] > 8 && px[i] < 247 ? 1 : 0;
    }
    return blended;
}

TEST(RenderMultisample, SlantedEdgesBlendWithMultisamplingAndStayHardWithout) {
    if (!test::XDisplay::ensure()) {
        GTEST_SKIP() << "no X display and no Xvfb";
    }
    int samples = 0;
    const int smooth = blendedPixels(true, samples);
    if (samples <= 1) {
        GTEST_SKIP() << "this driver offers no multisampling";
    }
    EXPECT_GT(smooth, 50) << "the box's four slanted edges (about 160 pixels) blend into the sky";
    // The test display renders in software (llvmpipe): the game's own setting has none.
    int playing = -1;
    EXPECT_EQ(blendedPixels(false, playing), 0);
    EXPECT_EQ(playing, 0);
}

}  // namespace
