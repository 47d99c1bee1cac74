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

class Renderer {
  public:
    virtual ~Renderer() = default;
    /// Draws the frame into the default framebuffer of width × height pixels.
    virtual FrameStats draw(const RenderList& list, int width, int height) = 0;
    /// Reads the framebuffer just drawn as RGBA, top row first.
    virtual std::vector<std::uint8_t> readPixels(int width, int height) = 0;
};

/// Creates the GL renderer for the current context; nullptr with an error line when the
/// shaders do not build.
std::unique_ptr<Renderer> createGlRenderer();

}  // namespace dd::render
