#pragma once
// The game window with its OpenGL 3.3 core context. One window per process; the SDL
// backend lives in window_sdl.cpp.
#include <memory>
#include <string>

#include "platform/window/window_events.h"

namespace dd::window {

struct Config {
    std::string title = "Depot Drive";
    int width = 1280;     ///< drawable pixels
    int height = 720;     ///< drawable pixels
    bool hidden = false;      ///< no visible window (screenshots and benchmarks)
    bool fullscreen = false;  ///< start in desktop fullscreen
    /// Wait for the display's refresh on swap. When the driver refuses, frames are capped at
    /// the display's refresh rate instead (60 Hz when it is unknown).
    bool vsync = true;
    int fpsCap = 0;  ///< frames per second cap when > 0 (sleeps after swap); 0 = no cap
};

class Window {
  public:
    virtual ~Window() = default;
    /// Appends the events since the last poll; F11 toggles fullscreen here as well.
    virtual void poll(Events& out) = 0;
    /// Shows the frame drawn last; waits for its pixels, and for vsync or the fps cap.
    virtual void swap() = 0;
    /// Drawable width in pixels.
    virtual int width() const = 0;
    /// Drawable height in pixels.
    virtual int height() const = 0;
    /// Switches between windowed and desktop fullscreen.
    virtual void toggleFullscreen() = 0;
    /// True while fullscreen.
    virtual bool fullscreen() const = 0;
    /// The window's size out of fullscreen, in window points: what to open with next time.
    virtual int windowedWidth() const = 0;
    virtual int windowedHeight() const = 0;
    /// What was opened, for the log: "1280 x 720, windowed, vsync".
    virtual std::string description() const = 0;
};

/// Opens the window and its GL context; nullptr (with an error line) when that fails, e.g.
/// without a display.
std::unique_ptr<Window> open(const Config& config);

}  // namespace dd::window
