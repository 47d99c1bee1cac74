/*
 * Pairs JSON keys with member pointers at compile time, so that generic codec code can handle
 * these records. A key is a literal of its own: renaming a member leaves it as it was, and
 * changing it loses the match with existing scene data. A new member joins the record only when it
 * is added here. The specializations must be visible before the codec is first used on these
 * types.
 */
#pragma once
// Scene data of the vehicle's records: each record is a JSON object of its named fields.
#include "platform/object/record_codec.h"
#include "vehicle/vehicle_control.h"

namespace dd {
// Ties each mode to a text name: "touch" stands for the value 2. A new mode needs its own pair
// here to have a name.
template <>
struct EnumNames<vehicle::ControlMode> {
    static constexpr std::pair<std::string_view, vehicle::ControlMode> values[] = {
        {"simple", vehicle::ControlMode::simple}, {"touch", vehicle::ControlMode::touch}};
};

template <>
struct RecordFields<vehicle::ConnectWheel> {
    using T = vehicle::ConnectWheel;
    // A tuple, since the member pointers differ in type (bool and object reference) and could not
    // share an array.
    static constexpr auto fields = std::make_tuple(
        std::pair{"frontWheelDrive", &T::frontWheelDrive}, std::pair{"frontRight", &T::frontRight},
        std::pair{"frontLeft", &T::frontLeft}, std::pair{"backWheelDrive", &T::backWheelDrive},
        std::pair{"backRight", &T::backRight}, std::pair{"backLeft", &T::backLeft});
};

template <>
struct RecordFields<vehicle::WheelSetting> {
    using T = vehicle::WheelSetting;
    static constexpr auto fields =
        std::make_tuple(std::pair{"Radius", &T::Radius}, std::pair{"Weight", &T::Weight},
                        std::pair{"Distance", &T::Distance});
};

// Both members are records themselves and rely on the two specializations above.
template <>
struct RecordFields<vehicle::CarWheels> {
    using T = vehicle::CarWheels;
    static constexpr auto fields =
        std::make_tuple(std::pair{"wheels", &T::wheels}, std::pair{"setting", &T::setting});
};

template <>
struct RecordFields<vehicle::CarLights> {
    using T = vehicle::CarLights;
    static constexpr auto fields = std::make_tuple(std::pair{"brakeLights", &T::brakeLights},
                                                   std::pair{"reverseLights", &T::reverseLights});
};

template <>
struct RecordFields<vehicle::CarSounds> {
    using T = vehicle::CarSounds;
    static constexpr auto fields =
        std::make_tuple(std::pair{"nitro", &T::nitro}, std::pair{"switchGear", &T::switchGear});
};

template <>
struct RecordFields<vehicle::CarParticles> {
    using T = vehicle::CarParticles;
    // The key has the member's spelling, Perfab; correcting it in the string would change the data
    // format.
    static constexpr auto fields =
        std::make_tuple(std::pair{"brakeParticlePerfab", &T::brakeParticlePerfab},
                        std::pair{"shiftParticle1", &T::shiftParticle1},
                        std::pair{"shiftParticle2", &T::shiftParticle2});
};

template <>
struct RecordFields<vehicle::HitGround> {
    using T = vehicle::HitGround;
    // groundContact compares tag exactly with the collider's tag, so a difference in letter case
    // is no match.
    static constexpr auto fields = std::make_tuple(
        std::pair{"tag", &T::tag}, std::pair{"grounded", &T::grounded},
        std::pair{"brakeSound", &T::brakeSound}, std::pair{"groundSound", &T::groundSound},
        std::pair{"brakeColor", &T::brakeColor});
};

template <>
struct RecordFields<vehicle::CarSetting> {
    using T = vehicle::CarSetting;
    // The order inside gears matters: index 0 is the reverse ratio (-10 by default) and index 1
    // first gear. The x and z of shiftCentre are overwritten by reverseAndLean while driving, so
    // only y lasts as a setting.
    static constexpr auto fields = std::make_tuple(
        std::pair{"showNormalGizmos", &T::showNormalGizmos}, std::pair{"carSteer", &T::carSteer},
        std::pair{"hitGround", &T::hitGround}, std::pair{"springs", &T::springs},
        std::pair{"dampers", &T::dampers}, std::pair{"carPower", &T::carPower},
        std::pair{"shiftPower", &T::shiftPower}, std::pair{"brakePower", &T::brakePower},
        std::pair{"shiftCentre", &T::shiftCentre}, std::pair{"maxSteerAngle", &T::maxSteerAngle},
        std::pair{"shiftDownRPM", &T::shiftDownRPM}, std::pair{"shiftUpRPM", &T::shiftUpRPM},
        std::pair{"idleRPM", &T::idleRPM}, std::pair{"stiffness", &T::stiffness},
        std::pair{"automatic", &T::automatic}, std::pair{"gears", &T::gears});
};

template <>
struct RecordFields<vehicle::WheelComponent> {
    using T = vehicle::WheelComponent;
    // Holds values that change while driving, such as rotation, beside set-up values such as
    // maxSteer.
    static constexpr auto fields =
        std::make_tuple(std::pair{"wheel", &T::wheel}, std::pair{"collider", &T::collider},
                        std::pair{"startPos", &T::startPos}, std::pair{"rotation", &T::rotation},
                        std::pair{"rotation2", &T::rotation2}, std::pair{"maxSteer", &T::maxSteer},
                        std::pair{"drive", &T::drive}, std::pair{"pos_y", &T::pos_y});
};
}  // namespace dd
