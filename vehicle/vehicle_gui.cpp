/*
 * Reads the controller's state and shows it on the widgets that are set; a missing widget is
 * skipped, and without a VehicleControl on the same object nothing is updated. show() feeds the
 * readout and angle functions, which depend only on their arguments. The controller is read here
 * but not changed.
 */
#include "vehicle/vehicle_gui.h"

#include <algorithm>
#include <cmath>

#include "core/driver_input.h"
#include "platform/base/math.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/widgets.h"
#include "vehicle/speed_units.h"
#include "vehicle/vehicle_camera.h"
#include "vehicle/vehicle_control.h"

namespace dd::vehicle {

GearReadout gearReadout(int gear, float speed, int chosen) {
    // Gear 3 at speed 0.5 falls through to the chosen gear: with chosen 1 it shows a white 1.
    if (gear >= 1 && speed > 1.0f) {
        return {std::to_string(gear), {0, 1, 0, 1}};
    }
    if (speed > 1.0f) {
        return {"R", {1, 0, 0, 1}};
    }
    if (chosen >= 1) {
        return {std::to_string(chosen), {1, 1, 1, 1}};
    }
    return {chosen == 0 ? "R" : "N", {1, 1, 1, 1}};
}

float needleAngle(float rpm) {
    // An rpm of 500 gives -150 and 1500 gives -100; from 5300 up the needle rests at 90.
    return std::clamp(rpm / 20.0f - 175.0f, -180.0f, 90.0f);
}

float speedometerAngle(float speed) {
    constexpr float kDialKmh = 60.0f;  // the top of the dial's scale
    const float kmh = std::clamp(kmhOf(speed), 0.0f, kDialKmh);
    // At 30 km/h, half the scale, the angle is 225 - 135 = 90, straight up.
    return 225.0f - 270.0f * kmh / kDialKmh;
}

void VehicleGUI::update() {
    show(core::driverInput());
}

void VehicleGUI::show(const core::DriverInput& input) {
    const auto* control = gameObject().getComponent<VehicleControl>();
    if (control == nullptr) {
        return;
    }
    const float speed = control->speed;
    float rpm = control->motorRPM;
    const float power = control->powerShift;
    gearst = control->currentGear;
    if (auto* t = speedText.get()) {
        // Cuts off the fraction, so 29.9 reads 29.
        t->text = std::to_string(static_cast<long long>(std::trunc(dd::vehicle::kmhOf(speed))));
    }
    if (auto* t = GearText.get()) {
        const auto r = dd::vehicle::gearReadout(gearst, speed, input.gear);
        t->text = r.text;
        t->color = r.color;
    }
    // The engine runs from the start: the needle never drops below its idle speed.
    rpm = std::max(rpm, control->carSetting.idleRPM);
    thisAngle = dd::vehicle::needleAngle(rpm);
    if (auto* n = tachometerNeedle.get()) {
        // Negated so that rising rpm turns the needle clockwise: -150 becomes 150, -100 becomes
        // 100.
        n->transform().setRotation(dd::math::fromEuler({0.0f, 0.0f, -thisAngle}));
    }
    if (auto* n = speedometerNeedle.get()) {
        n->transform().setRotation(
            dd::math::fromEuler({0.0f, 0.0f, dd::vehicle::speedometerAngle(speed)}));
    }
    if (auto* b = barShiftGUI.get()) {
        // A powerShift of 100 is the full bar, 50 half its width.
        b->transform().setLocalScale({power / 100.0f, 1.0f, 1.0f});
    }
}

static const dd::Register<VehicleGUI> registerVehicleGUI("VehicleGUI", [](auto& t) {
    t.field("tachometerNeedle", &VehicleGUI::tachometerNeedle);
    t.field("speedometerNeedle", &VehicleGUI::speedometerNeedle);
    t.field("barShiftGUI", &VehicleGUI::barShiftGUI);
    t.field("speedText", &VehicleGUI::speedText);
    t.field("GearText", &VehicleGUI::GearText);
    t.field("gearst", &VehicleGUI::gearst);
    t.field("thisAngle", &VehicleGUI::thisAngle);
});

}  // namespace dd::vehicle
