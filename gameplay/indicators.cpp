/*
 * Toggles the turn indicators and keeps the HUD's flags, button sprites, blinkers, vehicle lamps
 * and the driver's turn in step. A click changes all of these at once, then schedules two
 * repeating operations on the owner by name. Those lead back to countDown, which counts the
 * seconds, and blink, which flips the blinkers. The flags and the timer belong to the HUD and are
 * held here by reference.
 */
#include "gameplay/indicators.h"

#include "core/driver_input.h"
#include "core/scene_helpers.h"
#include "core/turn.h"
#include "gameplay/hud_objects.h"
#include "platform/object/component.h"
#include "platform/object/game_object.h"

namespace dd::gameplay {

namespace {
// The HUD's blinker images: the first child of "IndicatorLights" is the left one.
dd::GameObject* blinker(dd::Engine& engine, bool right) {
    return core::scene::child(core::scene::find(engine, "IndicatorLights"), right ? 1 : 0);
}
}  // namespace

void Indicators::stopTimers() {
    owner_.cancelInvoke("WaitForTurn");
    owner_.cancelInvoke("IndicatorAnimation");
}

void Indicators::click(Side side) {
    const bool right = side == Side::Right;
    bool& mine = right ? parts_.right : parts_.left;
    bool& other = right ? parts_.left : parts_.right;
    const char* myButton = right ? "IndicatorR" : "IndicatorL";
    const char* otherButton = right ? "IndicatorL" : "IndicatorR";
    const dd::ObjectRef& myLight = right ? parts_.rightLight : parts_.leftLight;

    // Clicking the side that is already on switches it off and sets the turn back to straight.
    if (mine) {
        mine = false;
        input_.turn = dd::core::turnName(dd::core::Turn::Straight);
        hud::setSprite(owner_.engine(), myButton,
                       right ? "2D/GamePlay/RightIndicator1" : "2D/GamePlay/LeftIndicator1");
        core::scene::setActive(blinker(owner_.engine(), right), false);
        stopTimers();
        core::scene::setActive(myLight, false);
        return;
    }
    mine = true;
    input_.turn = dd::core::turnName(right ? dd::core::Turn::Right : dd::core::Turn::Left);
    hud::setSprite(owner_.engine(), myButton,
                   right ? "2D/GamePlay/RightIndicator2" : "2D/GamePlay/LeftIndicator2");
    core::scene::setActive(blinker(owner_.engine(), right), true);
    core::scene::setActive(myLight, true);
    if (other) {
        hud::setSprite(owner_.engine(), otherButton,
                       right ? "2D/GamePlay/LeftIndicator1" : "2D/GamePlay/RightIndicator1");
        core::scene::setActive(blinker(owner_.engine(), !right), false);
        core::scene::setActive(parts_.rightLight, false);
        core::scene::setActive(parts_.leftLight, false);
        other = false;
        // Must come before the scheduling below: both sides use the same two operation names, so
        // cancelling later would also drop the new countdown and blinking.
        stopTimers();
    }
    parts_.turnTimer = 15.0f;
    owner_.invokeRepeating("WaitForTurn", 1.0, 1.0);
    owner_.invokeRepeating("IndicatorAnimation", 0.0, 0.5);
}

bool Indicators::countDown() {
    parts_.turnTimer -= 1.0f;
    // The exact comparison works because 15 and every whole step below it are exact in a float:
    // the 15th call reaches 0 and returns true.
    if (parts_.turnTimer != 0.0f)
        return false;
    owner_.cancelInvoke("WaitForTurn");  // the blinking goes on
    return true;
}

void Indicators::blink() {
    for (const bool right : {false, true}) {
        if (!(right ? parts_.right : parts_.left))
            continue;
        // Flips the object's own flag, so the blinker keeps alternating even while a parent is
        // hidden.
        if (dd::GameObject* b = blinker(owner_.engine(), right))
            b->setActive(!b->activeSelf());
    }
}

}  // namespace dd::gameplay
