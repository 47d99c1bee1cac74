/*
 * Turns presses on the driving controls into the shared DriverInput. The clutch flag lives outside
 * the class, in the field Parts refers to, and gates the rest: racePressed refuses while it is
 * set, chooseGear while it is clear. stepGear only works out a button number and hands over to
 * chooseGear, so input, vehicle, images and clutch change along one path. The stored gear is 0 for
 * reverse, 1 and up for forward and negative for neutral.
 */
#include "gameplay/driving_controls.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/driver_input.h"
#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "gameplay/cockpit_views.h"
#include "gameplay/game_play.h"
#include "gameplay/hud_dialogs.h"
#include "gameplay/hud_objects.h"
#include "gameplay/vehicle_link.h"
#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/object/component.h"
#include "platform/object/game_object.h"
#include "platform/ui/widgets.h"
#include "vehicle/vehicle_control.h"

namespace dd::gameplay {

namespace {

std::string alphaText(float alpha) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(alpha));
    return buffer;
}

}  // namespace

void DrivingControls::racePressed() {
    // The clutch is tested first, so a driver in neutral with the clutch down is told about the
    // clutch, not the gear.
    if (parts_.clutch) {
        dialogs_.refuse("PLEASE RELEASE CLUTCH TO ACCELERATE.");
    } else if (input_.gear >= 1) {
        input_.race = 1.0f;
    } else if (input_.gear == 0) {
        input_.race = -1.0f;
    } else {
        dialogs_.refuse("PLEASE SHIFT GEAR TO ACCELERATE.");
    }
}

void DrivingControls::raceReleased() {
    input_.race = 0.0f;
}

void DrivingControls::brakePressed() {
    input_.brake = true;
    if (dd::AudioSource* source = parts_.audioSource.get())
        source->PlayOneShotByName(parts_.brakeSound);
}

void DrivingControls::brakeReleased() {
    input_.brake = false;
}

bool DrivingControls::clickClutch() {
    parts_.clutch = !parts_.clutch;
    hud::setSprite(owner_.engine(), "Clutch",
                   parts_.clutch ? "2D/GamePlay/Clutch2" : "2D/GamePlay/Clutch1");
    return parts_.clutch;
}

bool DrivingControls::chooseGear(dd::GameObject* button) {
    if (!parts_.clutch) {
        dialogs_.refuse("PLEASE PRESS CLUTCH TO SWITCH GEAR.");
        return false;
    }
    if (!button)
        return false;
    const std::string& name = button->name();
    int a = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), a);
    // Both tests are needed: from_chars stops at the first non-digit, so "3b" gives 3 without an
    // error and only the end check rejects it.
    if (error != std::errc() || end != name.data() + name.size()) {
        dd::log::error("Gear button \"" + name + "\" is not named by its gear number 1 to 7");
        return false;
    }
    const bool career = !core::scene::freeMode(owner_.engine());
    const int m = core::scene::prefIndex(
        owner_.engine(), career ? core::PrefKeys::CarID : core::PrefKeys::FreeModeCarID);
    // The cockpit receives the button number, so reverse arrives here as 7; the conversion to 0
    // has to stay below this call.
    VehicleCockpit::of(parts_.mirrors, parts_.reverseCameras, m)
        .suitGear(a, mainCamera(owner_.engine()), career);
    if (a == 7)
        a = 0;  // button "7" is reverse

    // The old gear is kept to find the shift direction: 2 to 3 shifts up, 1 to reverse (0) shifts
    // down, neutral (negative) to reverse shifts up. Choosing the same gear sends no shift.
    const int old = input_.gear;
    input_.gear = a;
    if (vehicle::VehicleControl* control = GamePlay::vehicleControl(owner_.engine())) {
        if (old < a)
            control->ShiftUp(input_.gear);
        else if (a < old)
            control->ShiftDown(input_.gear);
    }

    dd::Image* image = button->getComponent<dd::Image>();
    dd::log::info("Button Name" + name + alphaText(image ? image->color.a : 0.0f));
    if (dd::Image* own = core::scene::imageNamed(owner_.engine(), name))
        own->color = dd::Color{1.0f, 1.0f, 1.0f, 1.0f};
    // Button "3" blanks Gear1, Gear2 and Gear4 to Gear7, and leaves Gear3 alone.
    for (char digit = '1'; digit <= '7'; ++digit) {
        if (name.find(digit) != std::string::npos)
            continue;
        if (dd::Image* other =
                core::scene::imageNamed(owner_.engine(), std::string("Gear") + digit))
            other->color = dd::Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
    // A gear change uses up the clutch press, so the next change needs a new one.
    parts_.clutch = false;
    hud::setSprite(owner_.engine(), "Clutch", "2D/GamePlay/Clutch1");
    return true;
}

bool DrivingControls::stepGear(int direction) {
    // Reverse sits below first gear, neutral between them: either way out of neutral is one
    // step, up to 1 or down to reverse.
    const int gear = input_.gear;
    int next = 0;
    // Up from 3 gives 4; from 6 the cap gives 6 again, which the equality test below turns into a
    // false without any hint.
    if (direction > 0)
        next = gear <= 0 ? 1 : std::min(gear + 1, 6);
    else
        next = gear <= 1 ? 7 : gear - 1;  // button "7" is reverse
    if (next == gear)
        return false;
    dd::GameObject* button = nullptr;
    if (dd::GameObject* panel = core::scene::find(owner_.engine(), "Gear"))
        if (dd::Transform* t = panel->transform().find(std::to_string(next)))
            button = &t->gameObject();
    // A null button may go to chooseGear while the clutch is up, because that method refuses
    // before it looks at the button.
    if (!parts_.clutch || button)
        return chooseGear(button);  // without the clutch: the same refusal as a gear button
    return false;
}

void DrivingControls::camera() {
    input_.cameraPressed = true;
}

}  // namespace dd::gameplay
