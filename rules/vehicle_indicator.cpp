/*
 * Records which junction arms a vehicle enters, derives a turn from the pair and compares it with
 * the driver's indicator. onTriggerEnter() fills cubeIds, asks direction() and, on a mismatch,
 * shows a warning in mode 1 or ends the level in mode 0. onTriggerExit() empties a complete pair
 * so that the next junction starts afresh. A codec near the end lets the registry read and write
 * the pair as a field.
 */
#include "rules/vehicle_indicator.h"

#include <vector>

#include "core/driver_input.h"
#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "gameplay/ui_manager.h"
#include "platform/base/log.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/physics/collider.h"

namespace dd::rules {

namespace {

// Task checkpoints never take part, nor do triggers without a parent.
bool judged(const dd::GameObject& trigger) {
    const dd::Transform* parent = trigger.transform().parent();
    return parent && parent->gameObject().tag().find("Task") == std::string::npos;
}

// The arm number of a zone's tag, or 0.
int armOf(const std::string& tag) {
    // Tags must match exactly; any other trigger gives 0 and leaves the pair untouched.
    if (tag == "1")
        return 1;
    if (tag == "2")
        return 2;
    if (tag == "3")
        return 3;
    if (tag == "4")
        return 4;
    return 0;
}

// Exit arms that make a right and a left turn, by entry arm 1..4. Arms 1 and 2 face each
// other, as do 3 and 4; from arm 1 a right turn leads into arm 3.
struct Exits {
    int right;
    int left;
};
// Row 0 is padding, so the entry arm indexes the table directly. From arm 3, arm 2 is a right turn
// and arm 1 a left; arm 4, opposite, is in neither column and counts as straight.
constexpr Exits kExits[5] = {{0, 0}, {3, 4}, {4, 3}, {2, 1}, {1, 2}};

}  // namespace

dd::core::Turn VehicleIndicator::direction() const {
    using dd::core::Turn;
    const int a = cubeIds[0], b = cubeIds[1];
    // Keeps the table index in range, as cubeIds is public and can be written as a field. {1, 3}
    // gives Right, {1, 4} Left, while {1, 2}, {1, 1} and {1, 0} give Straight.
    if (a < 1 || a > 4 || b == 0)
        return Turn::Straight;
    if (b == kExits[a].right)
        return Turn::Right;
    if (b == kExits[a].left)
        return Turn::Left;
    return Turn::Straight;
}

std::string VehicleIndicator::Turn() const {
    return dd::core::turnName(direction());
}

void VehicleIndicator::onTriggerEnter(dd::Collider& other) {
    const dd::GameObject& trigger = other.gameObject();
    if (!judged(trigger))
        return;
    const int arm = armOf(trigger.tag());
    if (arm != 0) {
        // Filled in order of entry: arm 1 makes {1, 0}, then arm 3 makes {1, 3}. Further arms are
        // not recorded until the pair has been emptied.
        if (cubeIds[0] == 0)
            cubeIds[0] = arm;
        else if (cubeIds[1] == 0)
            cubeIds[1] = arm;
    }
    // The indicator state holds the direction's name while that indicator is on.
    const dd::core::Turn turn = direction();
    if (turn == dd::core::Turn::Straight || dd::core::turnNamed(core::driverInput().turn) == turn)
        return;
    const int mode = core::scene::prefInt(engine(), core::PrefKeys::FreeMode);
    if (mode == 1) {
        dd::log::info("Violation1 is occured");
        if (gameplay::UIManager* hud = gameplay::findHud(engine()))
            core::scene::setActive(hud->TurnWithouIndicator, true);
        startRoutine(waitAndSetActiveFalse(2));
    } else if (mode == 0) {
        dd::log::info("Violation happenedNew");
        core::scene::endLevel(engine(), core::ResultCodes::Violation1);
    }
}

void VehicleIndicator::onTriggerExit(dd::Collider& other) {
    if (!judged(other.gameObject()))
        return;
    // Leaving the entry arm's zone with only one arm recorded keeps it, so the exit arm can still
    // complete the pair.
    if (cubeIds[0] != 0 && cubeIds[1] != 0)
        cubeIds = {0, 0};
}

dd::Routine VehicleIndicator::waitAndSetActiveFalse(float waitTime) {
    co_await dd::wait(waitTime);
    if (gameplay::UIManager* hud = gameplay::findHud(engine()))
        core::scene::setActive(hud->TurnWithouIndicator, false);
}

}  // namespace dd::rules

namespace dd {
// Has to stand before the registration below, because a specialisation must be declared before its
// first implicit use.
template <>
struct FieldCodec<std::array<int, 2>> {
    static nlohmann::json read(const std::array<int, 2>& v) { return {v[0], v[1]}; }
    static std::string write(std::array<int, 2>& v, const nlohmann::json& j, FieldContext& ctx) {
        std::vector<int> items;
        if (auto err = FieldCodec<std::vector<int>>::write(items, j, ctx); !err.empty())
            return err;
        // A list of any other length is refused; v is assigned only after both checks, so a failed
        // write leaves the old pair in place.
        if (items.size() != 2)
            return detail::expected("two arm numbers", j);
        v = {items[0], items[1]};
        return "";
    }
};
}  // namespace dd

namespace dd::rules {

static const dd::Register<VehicleIndicator> registerVehicleIndicator(
    "VehicleIndicator", [](auto& t) {
        t.field("cubeIds", &VehicleIndicator::cubeIds);
        t.routine("waitAndSetActiveFalse", &VehicleIndicator::waitAndSetActiveFalse);
        t.op("Turn", &VehicleIndicator::Turn);
    });

}  // namespace dd::rules
