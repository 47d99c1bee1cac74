/*
 * Works out a light's state from the time alone, by shifting each group's time into its own slot
 * and comparing it with the phase lengths.
 */
#include "platform/traffic/signal_program.h"

#include <cmath>

namespace dd::traffic {
namespace {

// Seconds into group's own slot (green starts at 0), wrapped into [0, cycle).
double slotTime(const SignalProgram& p, int group, double t) {
    const double c = p.cycle();
    if (c <= 0.0)
        return 0.0;
    double x = std::fmod(t + p.offset - group * (p.green + p.amber + p.allRed), c);
    // fmod keeps the sign: with the defaults, group 1 at t = 5 gives -12, wrapped to 22: red for
    // 12 s more.
    if (x < 0.0)
        x += c;
    return x;
}

}  // namespace

Signal SignalProgram::at(int group, double t) const {
    const double x = slotTime(*this, group, t);
    if (x < green)
        return Signal::Green;
    if (x < green + amber)
        return Signal::Amber;
    return Signal::Red;
}

double SignalProgram::untilChange(int group, double t) const {
    const double x = slotTime(*this, group, t);
    if (x < green)
        return green - x;
    if (x < green + amber)
        return green + amber - x;
    return cycle() - x;
}

}  // namespace dd::traffic
