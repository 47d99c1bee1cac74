#pragma once
// Tyre friction curve: force (newtons) as a function of slip (m/s of contact velocity).
//
//   f(s) = sign(s) · stiffness · g(|s|)
//   g(x) = ev · (1.5 t − 0.5 t³),            t = x / es,               0 ≤ x ≤ es
//   g(x) = ev + (av − ev) · (3 u² − 2 u³),   u = (x − es) / (as − es), es < x ≤ as
//   g(x) = av,                                                        x > as
//
// with es, ev the extremum slip and value and as, av the asymptote slip and value. Both
// pieces are cubic Hermite segments; the slope is zero at the extremum and at the asymptote,
// and 1.5 · ev / es at the origin. An extremum slip at or above the asymptote slip is clamped
// just below it (0.999 · as) so the second piece never runs backwards.

namespace dd::physics {

struct FrictionCurve {
    float extremumSlip = 1.0f;        ///< m/s of slip at the peak
    float extremumValue = 20000.0f;   ///< newtons at the peak (before stiffness)
    float asymptoteSlip = 2.0f;       ///< m/s of slip where the curve levels off
    float asymptoteValue = 10000.0f;  ///< newtons while sliding (before stiffness)
    float stiffness = 1.0f;           ///< factor on every value (grip)

    /// Force in newtons for a signed slip in m/s (odd function of slip).
    float evaluate(float slip) const;
    /// d(force)/d(slip) in N per m/s at this slip (even function, never negative near 0).
    float slope(float slip) const;
    /// The extremum slip actually used: clamped into (0, 0.999 · asymptote slip).
    float effectiveExtremumSlip() const;
};

}  // namespace dd::physics
