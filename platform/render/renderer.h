#pragma once
// Draws a RenderList with OpenGL 3.3 core into the current context (the window's, see
// platform/window/window.h). Backend: renderer_gl.cpp.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/render_list.h"

namespace dd::render {

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
};

struct Settings {
    /// Multisampling of the 3D view (smooth edges), samples per pixel; 0 or 1 = none. Where
    /// the driver offers fewer, it gets what there is.
    int samples = 4;
    /// Multisampling also on a software rasterizer (llvmpipe), where it costs about three times
    /// the frame: for screenshots, which have no frame budget.
    bool softwareSamples = false;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    /// Draws the frame into the default framebuffer of width × height pixels.
    virtual FrameStats draw(const RenderList& list, int width, int height) = 0;
    /// Reads the framebuffer just drawn as RGBA, top row first.
    virtual std::vector<std::uint8_t> readPixels(int width, int height) = 0;
    /// Starts the frame just drawn on its way without waiting for it.
    virtual void flush() = 0;
    /// Samples per pixel of the 3D view: 0 when it is drawn without multisampling.
    virtual int samples() const = 0;
};

/// Creates the GL renderer for the current context; nullptr with an error line when the UI's
/// shaders do not build (the others are built when a frame first needs them; one that does not
/// build says so once and its draws are left out). The 3D view is drawn multisampled into an offscreen target and
/// resolved into the window where the driver offers it; directly into the window where not.
std::unique_ptr<Renderer> createGlRenderer(const Settings& settings = {});

}  // namespace dd::render
