#include "app/windowed_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/automation.h"
#include "app/autopilot_start.h"
#include "app/script_player.h"
#include "app/startup.h"
#include "app/window_settings.h"
#include "platform/audio/audio.h"
#include "platform/base/background.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/render/font.h"
#include "platform/url/url_opener.h"
#include "platform/window/window_system.h"

namespace dd::app {

int runWindowed(const Options& options) {
    Automation automation;  // --script, --trace and --seconds, as headless
    if (!automation.open(options)) {
        return 2;
    }
    // The font atlas bakes while the window and its GL context come up (tens of milliseconds
    // each, and the first frame needs both).
    auto fontBaked = runBeside([] { text::Font::defaultFont(); });
    const bool screenshot = !options.screenshotFile.empty();
    EngineOptions eo = engineOptionsFrom(options);
    eo.headless = false;
    Engine engine(eo);
    // Screenshots are always the same hidden 1280 x 720 window; the game opens the window the
    // player left (or the one --fullscreen / --windowed asks for).
    window::Config config;
    if (!screenshot) {
        config = rememberedWindow(options, engine.prefs());
    }
    config.hidden = screenshot;
    config.vsync = !screenshot && options.fpsCap == 0;
    config.fpsCap = screenshot ? 0 : options.fpsCap;
    // The sound device opens (tens of milliseconds with some drivers) while the window and its
    // GL context come up; nothing else touches the mixer until the first scene loads.
    auto soundOpened = runBeside([&engine, screenshot] { engine.audio().openDevice(screenshot); });
    auto win = window::open(config);
    if (!win) {
        log::error("No window: try --headless, or run under xvfb-run");
        return 1;
    }
    render::Settings look;
    look.softwareSamples = screenshot;  // pictures have smooth edges whatever draws them
    auto& system = static_cast<WindowSystem&>(
        engine.addSystem(std::make_unique<WindowSystem>(engine, std::move(win), look)));
    if (!system.ok()) {
        log::error("The renderer could not start (OpenGL 3.3 core needed)");
        return 1;
    }
    soundOpened.get();
    // A scripted drive plays after the window's own input each frame, so it can be watched
    // (and screenshot) as it goes; taps land on the window's drawable size.
    automation.attach(engine).setScreen({static_cast<float>(system.window().width()),
                                         static_cast<float>(system.window().height())});
    // Headless runs only trace the addresses; the windowed game opens them in the browser.
    engine.setUrlOpener([](const std::string& address) { url::openInBrowser(address); });
    startAutopilot(engine, options, true);
    if (!openPreferences(engine) || !loadFirstScene(engine, options)) {
        automation.stop();
        return 2;  // the error line says which file
    }

    log::info("Window " + system.window().description());
    // The window is remembered when it changes, and at once when a flag chose it.
    WindowState remembered{config.fullscreen, config.width, config.height};
    const bool keepWindow = !screenshot && !engine.prefs().refused();
    if (keepWindow && options.fullscreen) {
        rememberWindow(remembered, engine.prefs());
    }

    int code = 0;
    bool shot = false;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!engine.quitRequested() && !system.closed() && !automation.timeUp(engine)) {
        double dt = 1.0 / 60.0;
        if (!screenshot) {
            const auto now = clock::now();
            dt = std::min(0.1, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        engine.frame(dt);
        if (keepWindow && stateOf(system.window()) != remembered) {
            remembered = stateOf(system.window());
            rememberWindow(remembered, engine.prefs());
        }
        // The moment counts frames (1/60 s each), as the script's `t` does, so a paused
        // level or a frozen dialog can be pictured too: game time stands still there.
        if (screenshot && engine.clock().realTime + 1e-9 >= options.screenshotAt) {
            code = system.screenshot(options.screenshotFile) ? 0 : 1;
            shot = true;
            break;
        }
        // A screenshot run waits for its moment even when its script ended earlier.
        if (!screenshot && automation.scriptDone()) {
            break;
        }
    }
    if (screenshot && !shot) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "No screenshot written: the run ended at %.2f s, before --at %.2f s",
                      engine.clock().realTime, options.screenshotAt);
        log::error(text);
        code = 1;
    }
    automation.stop();
    return code != 0 ? code : autopilotExitCode(engine);
}

}  // namespace dd::app
