#pragma once
// The phase program of a signalised junction, as a pure function of time: each phase group in
// turn shows green, then amber, then every group shows red for the all-red clearance.
//
//   group 0: |green ...|amber|all-red|  red  ...                         |
//   group 1: |  red  ...               |green ...|amber|all-red|          |
//            0                                                     cycle()
namespace dd::traffic {

/// What a light head shows (and what a stop line tells the cars).
enum class Signal { None, Red, Amber, Green };

struct SignalProgram {
    int groups = 2;       ///< phase groups, at least 1
    double green = 12.0;  ///< seconds of green per group
    double amber = 3.0;   ///< seconds of amber per group
    double allRed = 2.0;  ///< seconds of all-red clearance after each amber
    double offset = 0.0;  ///< seconds into the cycle at time 0 (green waves)

    /// Seconds of one whole cycle.
    double cycle() const { return groups * (green + amber + allRed); }

    /// What `group` shows `t` seconds (scaled game time) after the program started.
    Signal at(int group, double t) const;

    /// Seconds from `t` until `group` next changes what it shows (0 < result <= cycle()).
    double untilChange(int group, double t) const;
};

}  // namespace dd::traffic
