#pragma once
// The window as the player left it: fullscreen or not, and its size out of fullscreen, kept
// in the preference store when it changes (F11, a resize). --fullscreen and --windowed choose
// for this start and are remembered as an F11 would be.
#include "app/options.h"
#include "platform/window/window.h"

namespace dd {
class PreferenceStore;
}

namespace dd::app {

struct WindowState {
    bool fullscreen = false;
    int width = 0, height = 0;  ///< out of fullscreen, window points
    bool operator==(const WindowState&) const = default;
};

/// The window to open: the remembered one, with --fullscreen / --windowed applied.
window::Config rememberedWindow(const Options& options, const PreferenceStore& prefs);
/// The window's state now.
WindowState stateOf(const window::Window& window);
/// Stores the state for the next start (a size outside any real window is left out).
void rememberWindow(const WindowState& state, PreferenceStore& prefs);

}  // namespace dd::app
