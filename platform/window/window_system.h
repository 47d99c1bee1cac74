#pragma once
// The windowed game's engine system: polls the SDL window into the engine's input state
// (keys, pointers, controller, tilt, focus), routes pointers to UI buttons, and draws each
// frame with the GL renderer. Screenshots read the frame back to a PNG.
//
// A frame is shown when the next one is about to be drawn: render() first presents the frame
// drawn last, then draws this one and sends it off without waiting for its pixels. A software
// rasterizer's threads fill one frame while the game works out the next (on two threads the
// town went from 16 to 13 ms a frame); the picture is as much later as the game's own work.
#include <memory>
#include <string>

#include "platform/frame/engine_system.h"
#include "platform/render/render_list.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_components.h"
#include "platform/window/tilt.h"
#include "platform/window/window.h"

namespace dd {

class Engine;

class WindowSystem : public EngineSystem {
  public:
    /// Takes over an open window and makes its renderer; check ok() afterwards.
    WindowSystem(Engine& engine, std::unique_ptr<window::Window> window,
                 const render::Settings& settings = {});
    ~WindowSystem() override;

    /// True when the window and the renderer are ready.
    bool ok() const { return window_ && renderer_; }
    void poll() override;
    /// Shows the frame drawn last, then draws this one (shown by the next render or present).
    void render() override;
    /// Shows the frame drawn last if it is not shown yet, waiting for its pixels (the vsync or
    /// fps cap waits here too). The first time, logs how long after start that was.
    void present();

    /// True once the player closed the window.
    bool closed() const { return closed_; }
    /// Writes the frame last drawn as a PNG; false with an error line on failure.
    bool screenshot(const std::string& file);
    /// Stats of the frame last drawn.
    const render::FrameStats& stats() const { return stats_; }
    /// What the frame last drawn held (benchmarks draw variants of it).
    const render::RenderList& list() const { return list_; }
    /// Sets the current device roll as the tilt's rest angle (what "straight" means).
    void calibrateTilt() { restRoll_ = lastRoll_; }
    window::Window& window() { return *window_; }
    render::Renderer& renderer() { return *renderer_; }

  private:
    Engine& engine_;
    std::unique_ptr<window::Window> window_;
    std::unique_ptr<render::Renderer> renderer_;
    render::RenderList list_;
    render::FrameStats stats_;
    ui::PointerRouter router_;
    input::HorizontalAxis axis_;
    float stickX_ = 0.0f;
    float restRoll_ = 0.0f, lastRoll_ = 0.0f;
    bool haveTilt_ = false, calibrated_ = false;
    bool closed_ = false;
    bool drawnNotShown_ = false;
    bool shownOnce_ = false;
    window::Events events_;
};

}  // namespace dd
