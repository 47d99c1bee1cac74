/*
 * Keeps the window's mode and size in the preference store between runs. The size is read and
 * written as a pair, under one range check in both directions.
 */
#include "app/window_settings.h"

#include "platform/base/preference_store.h"

namespace dd::app {

namespace {

constexpr const char* kFullscreen = "WindowFullscreen";
constexpr const char* kWidth = "WindowWidth";
constexpr const char* kHeight = "WindowHeight";
// A stored size outside this is not a window anyone left (a damaged or hand-edited store).
constexpr int kMinSize = 320, kMaxSize = 16384;

bool sane(int size) {
    return size >= kMinSize && size <= kMaxSize;
}

}  // namespace

window::Config rememberedWindow(const Options& options, const PreferenceStore& prefs) {
    window::Config config;
    // A command-line choice beats the stored one; with neither, the window is not fullscreen.
    config.fullscreen = options.fullscreen.value_or(prefs.getInt(kFullscreen, 0) != 0);
    const int width = prefs.getInt(kWidth), height = prefs.getInt(kHeight);
    // One bad side drops both: a stored 1280 x 200 fails on 200, and the config keeps its default
    // size.
    if (sane(width) && sane(height)) {
        config.width = width;
        config.height = height;
    }
    return config;
}

WindowState stateOf(const window::Window& window) {
    return {window.fullscreen(), window.windowedWidth(), window.windowedHeight()};
}

void rememberWindow(const WindowState& state, PreferenceStore& prefs) {
    // The mode is stored even when the size is rejected; the earlier stored size then stays.
    prefs.setInt(kFullscreen, state.fullscreen ? 1 : 0);
    if (sane(state.width) && sane(state.height)) {
        prefs.setInt(kWidth, state.width);
        prefs.setInt(kHeight, state.height);
    }
}

}  // namespace dd::app
