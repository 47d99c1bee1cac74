#pragma once
// The per-wheel dust and skid effect and the visual wheel's height as plain arithmetic. Speeds
// are VehicleControl::speed units (2.7 × m/s); slips the physics wheel's sideways slip (m/s).

namespace dd::vehicle::wheel_effects {

/// What a touching wheel's effect does this step.
enum class Dust {
    rolling,    ///< on a dusty surface, moving, not braking: emits, sound at 0.5
    quiet,      ///< rolling straight or standing: stops emitting, sound fades out
    skidding,   ///< throttle back, or a rear wheel braking or sliding: emits, louder with speed
    unchanged,  ///< a front wheel that merely brakes or slides keeps its effect
};
/// `grounded` is the surface entry's flag (false on a surface the table does not know).
Dust dust(bool grounded, float speed, bool brake, float sidewaysSlip, float accel, bool rearWheel);
/// The wheel sound is the surface's brake sound while braking or sliding sideways by more
/// than 0.5 faster than 1; otherwise its rolling sound.
bool skidSound(bool brake, float sidewaysSlip, float speed);
/// Sound volume of a skidding wheel: speed / 60 within [0, 1].
float skidVolume(float speed);

/// The visual wheel's local height on its suspension: lowered by how far the wheel centre
/// sits above the contact point beyond its radius (`aboveContact`, metres along the vehicle's
/// up axis), within [-10, topY].
float wheelHeight(float y, float aboveContact, float radius, float topY);

}  // namespace dd::vehicle::wheel_effects
