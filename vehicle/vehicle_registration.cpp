// The vehicle controller's fields and operations, by name, for scene files and probes.
#include "platform/object/type_registry.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/vehicle_records.h"

namespace dd::vehicle {

namespace {

// Binds string names to VehicleControl's members, so a scene file or probe can reach them without
// compiling against the class. The namespace-scope constant runs the lambda when it is
// constructed, and each call pairs a name with a member pointer. The compiler checks only the
// pointer: renaming a member breaks the build here, while changing a string breaks lookups by the
// old name. Tuning such as carSetting and running state such as slip are registered alike.
const dd::Register<VehicleControl> registerVehicleControl("VehicleControl", [](auto& t) {
    using V = VehicleControl;
    t.field("controMode", &V::controMode);
    t.field("active", &V::active);
    t.field("carWheels", &V::carWheels);
    t.field("carLights", &V::carLights);
    t.field("carSounds", &V::carSounds);
    t.field("carParticles", &V::carParticles);
    t.field("carSetting", &V::carSetting);
    t.field("steer", &V::steer);
    t.field("accel", &V::accel);
    t.field("brake", &V::brake);
    t.field("shifmotor", &V::shifmotor);
    t.field("curTorque", &V::curTorque);
    t.field("powerShift", &V::powerShift);
    t.field("shift", &V::shift);
    t.field("speed", &V::speed);
    t.field("lastSpeed", &V::lastSpeed);
    t.field("efficiencyTable", &V::efficiencyTable);
    t.field("efficiencyTableStep", &V::efficiencyTableStep);
    t.field("shiftDelay", &V::shiftDelay);
    t.field("audioSource", &V::audioSource);
    t.field("currentGear", &V::currentGear);
    t.field("motorRPM", &V::motorRPM);
    t.field("wantedRPM", &V::wantedRPM);
    // Running state shared by the wheels: brakesAndSlip rewrites w_rotate and slip wheel by wheel,
    // so a probe sees what the last update left.
    t.field("w_rotate", &V::w_rotate);
    t.field("slip", &V::slip);
    t.field("slip2", &V::slip2);
    t.field("Particle", &V::Particle);
    t.field("steerCurAngle", &V::steerCurAngle);
    t.field("myRigidbody", &V::myRigidbody);
    t.field("wheels", &V::wheels);
    t.field("accelFwd", &V::accelFwd);
    t.field("accelBack", &V::accelBack);
    t.field("steerAmount", &V::steerAmount);
    // Operations take the bare member address, so overloading one of these methods can make its
    // line ambiguous.
    t.op("ShiftUp", &V::ShiftUp);
    t.op("ShiftDown", &V::ShiftDown);
    t.op("CarAccelForward", &V::CarAccelForward);
    t.op("CarAccelBack", &V::CarAccelBack);
    t.op("CarSteer", &V::CarSteer);
    t.op("CarHandBrake", &V::CarHandBrake);
    t.op("CarShift", &V::CarShift);
});

}  // namespace

}  // namespace dd::vehicle
