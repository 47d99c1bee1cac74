// The autopilot's long run in free mode, headless: an hour of game time (by default) among
// the town's traffic, destination after destination, with a line per game minute and a
// verdict at the end.
//
//   build/default/tool_autopilot_soak [--minutes N] [--seed N] [--truck 1..4] [--scenes DIR]
//                                     [--trace FILE]
//
// Prints minute, resident memory, metres driven, destinations reached, error lines, and the
// free-mode collision lines (counted, not failed: they are info lines): contacts with
// anything but the road and pavement, and touches of an AI car; the traffic's own contacts
// (AI car with AI car, with a scripted van or bus, with the truck: footprints overlapping),
// AI car steps with a corner off the road surface, and braking harder than 4.5 m/s² against
// the emergency stops the traffic counted; then the verdict: memory flat (its growth after
// minute 5 under kFlatMB), no error line, never stuck, the whole run in free mode, no traffic
// contact, no AI car off the road and no hard braking outside an emergency stop. Exits 1 if
// any of them fails, 2 on a bad command line.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/base/log.h"
#include "tools/soak/free_mode_soak.h"

namespace {

// Memory settles in the first minutes (the town's meshes, the traffic's cars, the caches);
// after that a steady game holds its footprint, give or take what the allocator keeps.
constexpr int kSettledMinute = 5;
constexpr double kFlatMB = 8.0;

template <class T>
bool parse(const std::string& text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

int usage() {
    std::fprintf(stderr,
                 "usage: tool_autopilot_soak [--minutes N] [--seed N] [--truck 1..4] "
                 "[--scenes DIR] [--trace FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    dd::soak::SoakOptions options;
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[i + 1];
        bool ok = true;
        if (flag == "--minutes")
            ok = parse(value, options.minutes) && options.minutes > 0;
        else if (flag == "--seed")
            ok = parse(value, options.seed);
        else if (flag == "--truck")
            ok = parse(value, options.truck) && options.truck >= 1 && options.truck <= 4;
        else if (flag == "--scenes")
            options.scenesDir = value;
        else if (flag == "--trace")
            options.traceFile = value;
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "tool_autopilot_soak: bad %s %s\n", flag.c_str(), value.c_str());
            return usage();
        }
    }
    dd::log::setStderr(false);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "depotdrive_autopilot_soak";
    std::filesystem::create_directories(dir);
    // A fresh profile of its own, so soaks can run side by side.
    options.prefsFile = (dir / ("soak" + std::to_string(getpid()) + ".sqlite")).string();

    std::printf("minute  rss_MB  distance_m  destinations  errors  contacts  car_touches  "
                "ai_ai  ai_scripted  ai_truck  off_road  hard_brake  emergency\n");
    const auto result = dd::soak::runSoak(options, [](const dd::soak::MinuteSample& s) {
        char rss[16] = "     -";
        if (s.residentMB)
            std::snprintf(rss, sizeof rss, "%6.1f", *s.residentMB);
        const dd::soak::TrafficCounts& t = s.traffic;
        std::printf("%6d  %s  %10.0f  %12d  %6d  %8d  %11d  %5d  %11d  %8d  %8lld  %10lld  %9d\n",
                    s.minute, rss, s.distance, s.destinations, s.errors, s.contacts,
                    s.carTouches, t.aiWithAi, t.aiWithScripted, t.aiWithTruck, t.offRoadSteps,
                    t.hardBrakeSteps, t.emergencyStops);
        std::fflush(stdout);
    });

    for (std::size_t i = 0; i < result.errorLines.size() && i < 10; ++i)
        std::printf("error: %s\n", result.errorLines[i].c_str());
    if (!result.ended.empty())
        std::printf("ended early: %s\n", result.ended.c_str());
    if (!result.stuck.empty())
        std::printf("stuck at %.0f s: %s\n", result.stuckAt, result.stuck.c_str());

    std::filesystem::remove(options.prefsFile);
    const auto growth = dd::soak::growthAfter(result, kSettledMinute);
    const bool flat = growth ? *growth < kFlatMB : options.minutes <= kSettledMinute;
    char flatText[96];
    if (growth)
        std::snprintf(flatText, sizeof flatText, "%s (%+.1f MB after minute %d, bound %.0f MB)",
                      flat ? "yes" : "no", *growth, kSettledMinute, kFlatMB);
    else
        std::snprintf(flatText, sizeof flatText, "%s (no sample after minute %d)",
                      flat ? "n/a" : "no", kSettledMinute);
    const int errors = result.last().errors;
    const bool stuck = !result.stuck.empty();
    const dd::soak::TrafficCounts& t = result.last().traffic;
    const double hours = std::max(1, result.last().minute) / 60.0;
    std::printf("traffic: contacts AI-AI %d, AI-scripted %d, AI-truck %d, scripted-truck %d; "
                "AI car steps %lld, off the road %lld; braking over %.1f m/s2 %lld steps "
                "(%lld outside an emergency stop), emergency stops %d (%.1f an hour), "
                "hardest other braking %.2f m/s2\n",
                t.aiWithAi, t.aiWithScripted, t.aiWithTruck, t.scriptedWithTruck, t.carSteps,
                t.offRoadSteps, dd::soak::TrafficAudit::kMaxBrake, t.hardBrakeSteps,
                t.uncountedHard, t.emergencyStops, t.emergencyStops / hours, t.worstBrake);
    for (const std::string& c : t.firstContacts)
        std::printf("contact: %s\n", c.c_str());
    for (const std::string& c : t.firstOffRoad)
        std::printf("off the road: %s\n", c.c_str());
    const bool trafficClean = t.contacts() == 0 && t.offRoadSteps == 0 && t.uncountedHard == 0;
    std::printf(
        "verdict: flat %s; errors %d; stuck %s; contacts %d (AI cars %d); traffic %s; "
        "destinations %d%s\n",
        flatText, errors, stuck ? "yes" : "no", result.last().contacts, result.last().carTouches,
        trafficClean ? "clean" : "not clean", result.last().destinations,
        result.ended.empty() ? "" : "; ended early");
    return flat && errors == 0 && !stuck && trafficClean && result.ended.empty() ? 0 : 1;
}
