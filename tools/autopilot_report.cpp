// Plays career levels with the autopilot, headless, and prints what each came to: time used
// against the level's budget, the margin left, distance, top speed, stops at red, lives left.
//
//   build/default/tool_autopilot_report [--scenes DIR] [--level N]
//   build/default/tool_autopilot_report --seeds FIRST-LAST [--scenes DIR]
//
// Each level runs on its own fresh profile from the gameplay scene, as `--level N --autopilot`
// would; the figures are the autopilot's own "level" trace event.
//
// With --seeds it plays the whole career instead, once per traffic seed, from the consent
// screen on a fresh profile as `--headless --autopilot --seed N` does, and prints a line per
// seed: levels completed, the fewest lives left in a level, the rule breaks and collisions
// the game logged, the watchdog, and the first level that did not complete. Exit code 1 if
// any seed fell short of all ten levels with three lives each and nothing logged.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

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

int levels(const std::string& scenes, int only, const std::filesystem::path& dir) {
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

/// What one career run came to.
struct CareerRun {
    std::vector<dd::autopilot::LevelReport> levels;
    int violations = 0;  ///< rule-break lines: red light, indicator, turn without it
    int collisions = 0;  ///< collision lines (a life lost, or a touch of an AI car)
    int errors = 0;      ///< error-level lines but the main menu's banner request
    bool watchdog = false;
    double gameTime = 0.0;  ///< seconds of game time the run took
};

CareerRun career(const std::string& scenes, std::uint64_t seed, const std::filesystem::path& dir) {
    CareerRun run;
    const int sink = dd::log::addSink([&](dd::log::Level level, std::string_view text) {
        for (std::string_view fault : {"Violation", "SIGNLA"})
            run.violations += text.find(fault) != std::string_view::npos;
        run.collisions += text.find("Collision") != std::string_view::npos ||
                          text.find("TrafficCar") != std::string_view::npos;
        // The main menu's banner request is logged at error level by design.
        run.errors += level == dd::log::Level::Error && text != "bannerrr";
    });
    {
        dd::EngineOptions options;
        options.scenesDir = scenes;
        options.prefsFile = (dir / ("seed" + std::to_string(seed) + ".sqlite")).string();
        options.headless = true;
        options.seed = seed;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(options.prefsFile + suffix);
        dd::Engine engine(options);
        auto& pilot = static_cast<dd::autopilot::Autopilot&>(engine.addSystem(
            std::make_unique<dd::autopilot::Autopilot>(engine, dd::autopilot::Autopilot::Options{})));
        engine.scenes().load(0);  // the consent screen, as a first run starts
        // An hour of game time at most, 1/60 s a frame (the career takes under half of it).
        for (int frame = 0; frame < 60 * 60 * 60 && !engine.quitRequested(); ++frame)
            engine.frame(1.0 / 60.0);
        run.levels = pilot.reports();
        run.watchdog = pilot.failed();
        run.gameTime = engine.clock().time;
    }
    dd::log::removeSink(sink);
    return run;
}

int seeds(const std::string& scenes, std::uint64_t first, std::uint64_t last,
          const std::filesystem::path& dir) {
    std::printf("seed  levels  min_lives  violations  collisions  errors  watchdog  game_min  "
                "first_short\n");
    int short_ = 0;
    for (std::uint64_t seed = first; seed <= last; ++seed) {
        const CareerRun r = career(scenes, seed, dir);
        int completed = 0, minLives = 3;
        std::string firstShort = "-";
        for (const auto& l : r.levels) {
            const bool full = l.result == "LevelComplete" && l.livesLeft == 3;
            completed += l.result == "LevelComplete";
            minLives = std::min(minLives, l.livesLeft);
            if (!full && firstShort == "-")
                firstShort = "L" + std::to_string(l.level) + " " + l.result + " lives " +
                             std::to_string(l.livesLeft);
        }
        if (r.levels.empty())
            minLives = 0;
        const bool good = completed == 10 && minLives == 3 && r.violations == 0 &&
                          r.collisions == 0 && r.errors == 0 && !r.watchdog;
        short_ += !good;
        std::printf("%4llu  %6d  %9d  %10d  %10d  %6d  %8s  %8.1f  %s\n",
                    static_cast<unsigned long long>(seed), completed, minLives, r.violations,
                    r.collisions, r.errors, r.watchdog ? "yes" : "no", r.gameTime / 60.0,
                    firstShort.c_str());
        std::fflush(stdout);
    }
    std::printf("seeds %llu-%llu: %llu played, %d short of a clean career\n",
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
                static_cast<unsigned long long>(last - first + 1), short_);
    return short_ == 0 ? 0 : 1;
}

int usage() {
    std::fprintf(stderr, "usage: tool_autopilot_report [--scenes DIR] [--level N | --seeds A-B]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenes;
    int only = 0;
    std::uint64_t first = 0, last = 0;
    bool bySeed = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--scenes") {
            scenes = value;
        } else if (flag == "--level") {
            only = std::atoi(value.c_str());
        } else if (flag == "--seeds") {
            unsigned long long a = 0, b = 0;
            if (std::sscanf(value.c_str(), "%llu-%llu", &a, &b) != 2 || b < a)
                return usage();
            first = a;
            last = b;
            bySeed = true;
        } else {
            return usage();
        }
    }
    if (argc % 2 == 0)
        return usage();
    dd::log::setStderr(false);
    // A folder of its own for the fresh profiles, so runs can go side by side.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("depotdrive_autopilot_report" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const int code = bySeed ? seeds(scenes, first, last, dir) : levels(scenes, only, dir);
    std::filesystem::remove_all(dir);
    return code;
}
