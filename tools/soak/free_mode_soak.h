#pragma once
// The autopilot's long run: free mode ("FreeMode2", the town with its traffic), headless and
// in-process, destination after destination for a stretch of game time. Every game minute it
// takes a sample: resident memory, metres driven, destinations reached, error lines, and the
// free-mode collision lines (info lines, counted, never errors); all along a StuckWatch looks
// for a truck that stopped getting anywhere, and a TrafficAudit referees the traffic.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/soak/stuck_watch.h"
#include "tools/soak/traffic_audit.h"

namespace dd::soak {

struct SoakOptions {
    std::string scenesDir;  ///< empty: the game's scenes/
    std::string prefsFile;  ///< a fresh profile here (the file is replaced)
    std::string traceFile;  ///< empty: no trace
    std::uint64_t seed = 0;
    int minutes = 60;  ///< game minutes to run
    int truck = 3;     ///< "FreeModeCarID", 1..4
    StuckLimits limits;
};

/// One game minute's sample; counts are from the start of the run.
struct MinuteSample {
    int minute = 0;
    std::optional<double> residentMB;  ///< none where the platform does not tell
    double distance = 0.0;             ///< metres the truck moved
    int destinations = 0;              ///< destinations reached
    int errors = 0;                    ///< log lines at error level
    int contacts = 0;                  ///< the truck ran into something: a car, a lamp, a fence
    int carTouches = 0;                ///< of which it touched an AI car's trigger
    TrafficCounts traffic = {};        ///< the traffic's contacts, kerbs and braking
};

struct SoakResult {
    std::vector<MinuteSample> samples;    ///< minute 0 (just after the scene loaded) first
    std::vector<std::string> errorLines;  ///< the first 20 error lines
    std::string stuck;                    ///< why the truck was stuck; empty if it never was
    double stuckAt = 0.0;                 ///< game seconds into the run it was found stuck
    std::string ended;  ///< why the run ended before its time; empty if it ran it all
    const MinuteSample& last() const { return samples.back(); }
};

/// Runs the soak; `onMinute` (if given) sees each sample as it is taken. Ends early, with
/// `ended` set, if the scene does not load, the game leaves free mode or quits, or the game
/// clock stops.
SoakResult runSoak(const SoakOptions& options,
                   const std::function<void(const MinuteSample&)>& onMinute = nullptr);

/// Growth of resident memory after `fromMinute`: the highest sample from then on less the
/// sample at it; nullopt if the run has no sample at or after it.
std::optional<double> growthAfter(const SoakResult& result, int fromMinute);

}  // namespace dd::soak
