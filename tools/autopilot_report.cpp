// Plays career levels with the autopilot, headless, and prints what each came to: time used
// against the level's budget, the margin left, distance, top speed, stops at red, lives left.
//
//   build/default/tool_autopilot_report [--scenes DIR] [--level N]
//
// Each level runs on its own fresh profile from the gameplay scene, as `--level N --autopilot`
// would; the figures are the autopilot's own "level" trace event.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"

namespace {

std::optional<dd::autopilot::LevelReport> play(const std::string& scenes, int level,
                                               const std::filesystem::path& dir) {
    dd::EngineOptions options;
    options.scenesDir = scenes;
    options.prefsFile = (dir / ("level" + std::to_string(level) + ".sqlite")).string();
    options.headless = true;
    std::filesystem::remove(options.prefsFile);
    dd::Engine engine(options);
    engine.prefs().setInt("FreeMode", 0);
    engine.prefs().setInt("LevelID", level);
    dd::autopilot::Autopilot::Options pilotOptions;
    pilotOptions.level = level;
    auto& pilot = static_cast<dd::autopilot::Autopilot&>(
        engine.addSystem(std::make_unique<dd::autopilot::Autopilot>(engine, pilotOptions)));
    if (!engine.scenes().loadNow("GamePlay"))
        return std::nullopt;
    // At most half an hour of game time, 1/60 s a frame.
    for (int frame = 0; frame < 30 * 60 * 60 && !engine.quitRequested(); ++frame)
        engine.frame(1.0 / 60.0);
    if (pilot.reports().empty())
        return std::nullopt;
    return pilot.reports().back();
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenes;
    int only = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--scenes") {
            scenes = argv[i + 1];
        } else if (flag == "--level") {
            only = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: tool_autopilot_report [--scenes DIR] [--level N]\n");
            return 2;
        }
    }
    dd::log::setStderr(false);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "depotdrive_autopilot_report";
    std::filesystem::create_directories(dir);
    std::printf(
        "level  result          time_s  budget_s  margin  distance_m  top_kmh  red_stops  "
        "lives\n");
    int failures = 0;
    for (int level = 1; level <= 10; ++level) {
        if (only && level != only)
            continue;
        const auto r = play(scenes, level, dir);
        if (!r) {
            std::printf("%5d  (no gameplay scene or no result)\n", level);
            ++failures;
            continue;
        }
        // The margin of a completed level: the share of its budget left over.
        char margin[16] = "     -";
        if (r->result == "LevelComplete" && r->budget > 0)
            std::snprintf(margin, sizeof margin, "%5.0f%%",
                          100.0 * (r->budget - r->timeUsed) / r->budget);
        std::printf("%5d  %-14s  %6.1f  %8.1f  %s  %10.0f  %7.1f  %9d  %5d\n", r->level,
                    r->result.c_str(), r->timeUsed, r->budget, margin, r->distance, r->topSpeed,
                    r->redStops, r->livesLeft);
        failures += r->result != "LevelComplete";
    }
    return failures == 0 ? 0 : 1;
}
