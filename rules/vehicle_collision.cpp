/*
 * Filters a vehicle's collisions through two flags before reporting them to the GamePlay
 * controller, and sorts the triggers it enters by name and tag. A delayed call from start() opens
 * the first flag; each accepted collision closes the second until another delayed call reopens it.
 * Effects that come later run as routines: one hides the HUD warning, the other ends in
 * handOver(), which swaps vehicles and cameras by a table keyed on the stored level.
 */
#include "rules/vehicle_collision.h"

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "gameplay/game_play.h"
#include "gameplay/ui_manager.h"
#include "gameplay/vehicle_link.h"
#include "platform/base/log.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/physics/collider.h"

namespace dd::rules {

namespace {

// The two-vehicle levels: vehicle index going out, coming in, and whether truck2 comes along.
struct HandOver {
    int level;
    int outgoing;
    int incoming;
    bool withTruck2;
};
// On level 9, for example, vehicle 3 goes out, truck2 is switched on and vehicle 1 comes in.
constexpr HandOver kHandOvers[] = {
    {7, 2, 3, false}, {8, 0, 1, true}, {9, 3, 1, true}, {10, 2, 0, false}};

}  // namespace

void VehicleCollision::start() {
    collisionDetectionStart = false;
    // The string is the op name registered at the end of the file, so a rename has to change both.
    invoke("enableCollisionDetection", 0.5);
}

void VehicleCollision::enableCollisionDetection() {
    collisionDetectionStart = true;
}

void VehicleCollision::collisionCoolDown() {
    collisionOccured = false;
}

void VehicleCollision::onCollisionEnter(const dd::Collision& collision) {
    if (!collisionDetectionStart || collisionOccured || !collision.gameObject)
        return;
    const std::string& tag = collision.gameObject->tag();
    // Returning before the flag is set keeps contact with the ground from using up the cool-down.
    if (tag == "Road" || tag == "SideWalk")
        return;
    // Set before the controller is looked up, so the cool-down runs even when gamePlay is unset.
    collisionOccured = true;
    invoke("collisionCoolDown", 2.0);
    if (gameplay::GamePlay* controller = gamePlay.get())
        controller->collisionOccured();
}

void VehicleCollision::onTriggerEnter(dd::Collider& other) {
    const dd::GameObject& trigger = other.gameObject();
    const std::string& name = trigger.name();
    // These names end the callback before any tag is looked at.
    if (name == "1st" || name == "2nd" || name == "3rd" || name == "4th")
        return;
    dd::log::info("CheckPoint");
    // The trigger's parent is switched off, not just the trigger; the tag checks below still run
    // afterwards.
    if (name.find("ParkingPath") != std::string::npos)
        if (dd::Transform* task = trigger.transform().parent())
            task->gameObject().setActive(false);
    const std::string& tag = trigger.tag();
    if (tag.find("TrafficCar") != std::string::npos) {
        dd::log::info("TrafficCar");
        if (core::scene::freeMode(engine())) {
            dd::log::info("FreeMode in vehicle collision occured with Traffic Car");
            if (gameplay::UIManager* hud = gameplay::findHud(engine()))
                core::scene::setActive(hud->CollideWithObject, true);
            startRoutine(waitAndSetActiveFalse(2));
        } else {
            dd::log::info("Collider collide with ...");
        }
    }
    if (tag == "shiftControl") {
        dd::log::info("collider name " + tag);
        startRoutine(waitAndShiftControl(3));
    }
}

dd::Routine VehicleCollision::waitAndSetActiveFalse(float waitTime) {
    co_await dd::wait(waitTime);
    // Looked up again after the wait, since the HUD found earlier may be gone by now.
    if (gameplay::UIManager* hud = gameplay::findHud(engine()))
        core::scene::setActive(hud->CollideWithObject, false);
}

dd::Routine VehicleCollision::waitAndShiftControl(float waitTime) {
    co_await dd::wait(waitTime);
    handOver();
}

void VehicleCollision::handOver() {
    // Read after the wait, so the level stored at that moment picks the row.
    const int level = core::scene::prefInt(engine(), core::PrefKeys::LevelID);
    const HandOver* row = nullptr;
    for (const HandOver& h : kHandOvers)
        if (h.level == level)
            row = &h;
    gameplay::GamePlay* controller = gamePlay.get();
    // Checked before anything is switched, so a level without a row leaves vehicles and cameras as
    // they were. The HUD, by contrast, is optional.
    if (!row || !controller)
        return;
    gameplay::UIManager* hud = gameplay::findHud(engine());
    if (hud)
        core::scene::setActive(core::scene::entry(hud->VehiclesMainCamera, row->outgoing), false);
    core::scene::setActive(core::scene::entry(controller->vehicles, row->outgoing), false);
    if (row->withTruck2)
        core::scene::setActive(controller->truck2, true);
    core::scene::setActive(core::scene::entry(controller->vehicles, row->incoming), true);
    if (hud)
        core::scene::setActive(core::scene::entry(hud->VehiclesMainCamera, row->incoming), true);
    // Control passes last, once the incoming vehicle has been switched on.
    gameplay::takeControl(*controller, row->incoming);
}

static const dd::Register<VehicleCollision> registerVehicleCollision(
    "VehicleCollision", [](auto& t) {
        t.field("collisionDetectionStart", &VehicleCollision::collisionDetectionStart);
        t.field("collisionOccured", &VehicleCollision::collisionOccured);
        t.field("gamePlay", &VehicleCollision::gamePlay);
        t.op("enableCollisionDetection", &VehicleCollision::enableCollisionDetection);
        t.op("collisionCoolDown", &VehicleCollision::collisionCoolDown);
        t.routine("waitAndSetActiveFalse", &VehicleCollision::waitAndSetActiveFalse);
        t.routine("waitAndShiftControl", &VehicleCollision::waitAndShiftControl);
    });

}  // namespace dd::rules
