/*
 * Runs a level from start to result. In a career level, start picks the layout and then the
 * vehicle, update refreshes the speed label and moves through the tasks, and the level ends either
 * as complete when the tasks run out or as crashed when collisions use up the lives. Free mode
 * shares the vehicle and the speed label but has no tasks or lives. The level and vehicle choices
 * travel through the preference store, while the controller of the vehicle in play is a singleton
 * of the engine's world.
 */
#include "gameplay/game_play.h"

#include <array>

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "gameplay/arrow.h"
#include "gameplay/speed_text.h"
#include "gameplay/ui_manager.h"
#include "gameplay/vehicle_link.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/frame/singleton.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/widgets.h"
#include "services/fb_analytics.h"
#include "vehicle/speed_units.h"
#include "vehicle/vehicle_camera.h"
#include "vehicle/vehicle_control.h"

namespace dd::gameplay {

namespace {

// The vehicle each career level starts with, by "LevelID" 1..10.
constexpr std::array<int, 10> kCarOfLevel = {3, 4, 1, 2, 3, 1, 3, 1, 4, 3};

}  // namespace

vehicle::VehicleControl* GamePlay::vehicleControl(dd::Engine& engine) {
    return dd::Singleton<vehicle::VehicleControl>::get(engine.world());
}

void GamePlay::vehicleControl(dd::Engine& engine, vehicle::VehicleControl* control) {
    dd::Singleton<vehicle::VehicleControl>::set(engine.world(), control);
}

void GamePlay::start() {
    const int level = core::scene::prefInt(engine(), core::PrefKeys::LevelID);
    // This comes before the free-mode test, so a free-mode start also logs a started event, under
    // whatever LevelID is stored.
    if (services::FbAnalytics* analytics = services::FbAnalytics::ins(engine()))
        analytics->LogEvent("Level_" + std::to_string(level) + "_Started");
    dd::log::info("FreeModeCarID eee" +
                  std::to_string(core::scene::prefInt(engine(), core::PrefKeys::FreeModeCarID)));
    dd::log::info("LevelNumber value " + std::to_string(level));
    if (core::scene::freeMode(engine())) {
        GetSelectedVehicle();
        dd::log::info("FreeMode ");
        return;
    }
    dd::log::info("Game Play Mode");
    // The number of life icons on the HUD sets the number of lives, so adding or removing an icon
    // changes how many collisions a career level allows.
    if (UIManager* hud = gameObject().getComponent<UIManager>())
        lifeCounter = static_cast<int>(hud->lives.size());
    // The order matters: GetSelectedLevel stores the CarID that GetSelectedVehicle then reads.
    // Swapped, the level would start with the vehicle left over from an earlier one.
    GetSelectedLevel();
    GetSelectedVehicle();
}

void GamePlay::GetSelectedLevel() {
    const int level = core::scene::prefInt(engine(), core::PrefKeys::LevelID);
    dd::GameObject* layouts = core::scene::find(engine(), "Levels");
    // The result may be null when there is no matching layout; update then skips the task check,
    // so a missing layout is not taken for a finished level.
    currentLevel =
        core::scene::child(layouts, core::scene::prefIndex(engine(), core::PrefKeys::LevelID));
    if (currentLevel) {
        core::scene::setActive(currentLevel, true);
        core::scene::setActive(core::scene::child(currentLevel.get(), currentTaskIndex), true);
    } else {
        // No layout for this level: it has no tasks to finish, so it never reports completion;
        // the clock and the exits still end it.
        dd::log::error("No level layout under \"Levels\" for LevelID " + std::to_string(level));
    }
    dd::log::info("selected level in function: " + std::to_string(level));
    // LevelID counts from 1 and the table from 0: level 2 reads entry 1 and stores vehicle 4. A
    // level outside 1 to 10 keeps the CarID already stored.
    if (level >= 1 && level <= static_cast<int>(kCarOfLevel.size()))
        core::scene::prefs(engine()).setInt(core::PrefKeys::CarID,
                                            kCarOfLevel[static_cast<std::size_t>(level - 1)]);
}

void GamePlay::GetSelectedVehicle() {
    const int mode = core::scene::prefInt(engine(), core::PrefKeys::FreeMode);
    // Any other FreeMode value brings no vehicle into play, but the speed label below is still
    // looked up.
    if (mode == 1 || mode == 0) {
        const int car = core::scene::prefInt(
            engine(), mode == 1 ? core::PrefKeys::FreeModeCarID : core::PrefKeys::CarID);
        if (mode == 0)
            dd::log::info("car is going to select");
        if (car >= 1 && car <= 4) {
            if (mode == 0)
                dd::log::info("car " + std::to_string(car) + " is selected");
            if (car == 2)
                core::scene::setActive(truck2, true);
            // Vehicle numbers start at 1 and list entries at 0, so vehicle 3 becomes entry 2. The
            // range test above keeps the index within 0 to 3.
            bringIntoPlay(car - 1);
        } else {
            dd::log::error("No vehicle " + std::to_string(car) + " to bring into play");
        }
    }
    dd::GameObject* speed = core::scene::find(engine(), "Speed");
    vehicleSpeed = speed ? speed->getComponent<dd::Text>() : nullptr;
}

// The same k picks the HUD's main camera and the vehicle, so VehiclesMainCamera and vehicles must
// list the vehicles in the same order. Without a HUD the vehicle still comes into play and only
// the camera step is left out.
void GamePlay::bringIntoPlay(int k) {
    UIManager* hud = gameObject().getComponent<UIManager>();
    if (hud)
        core::scene::setActive(core::scene::entry(hud->VehiclesMainCamera, k), true);
    core::scene::setActive(core::scene::entry(vehicles, k), true);
    takeControl(*this, k);
    Arrow::isCamera = true;
}

void GamePlay::update() {
    // Without a vehicle in play there is no speed to show: the label keeps its text. The
    // controller's speed is on its own scale; the label reads km/h.
    const vehicle::VehicleControl* control = vehicleControl(engine());
    if (dd::Text* label = vehicleSpeed.get(); label && control)
        label->text = speedText(dd::vehicle::kmhOf(control->speed));
    if (core::scene::freeMode(engine()))
        return;
    dd::GameObject* level = currentLevel.get();
    if (!level)
        return;
    // With three tasks the index runs from 0 to 2. When the last one is deactivated,
    // EnableNextTask moves it to 3, and the level is reported complete on the following update.
    if (currentTaskIndex < level->transform().childCount()) {
        EnableNextTask();
    } else {
        core::scene::endLevel(engine(), core::ResultCodes::LevelComplete);
    }
}

void GamePlay::EnableNextTask() {
    dd::GameObject* level = currentLevel.get();
    if (!level)
        return;
    // A task signals that it is finished by being inactive. The loop activates the next task
    // before testing it, so it normally stops there: if task 0 is off, task 1 is switched on and
    // becomes current. A task that is off again straight after activation is passed over in the
    // same call.
    while (currentTaskIndex < level->transform().childCount() &&
           !core::scene::child(level, currentTaskIndex)->activeSelf()) {
        ++currentTaskIndex;
        core::scene::setActive(core::scene::child(level, currentTaskIndex), true);
    }
}

void GamePlay::CallGameOver() {
    engine().scenes().load("GameOver");
}

// In a career level with three lives the counter goes 3, 2, 1, 0, and the third collision ends the
// level as crashed. Free mode shows the same warning for the same time but leaves the counter
// alone.
void GamePlay::collisionOccured() {
    UIManager* hud = gameObject().getComponent<UIManager>();
    if (core::scene::freeMode(engine())) {
        dd::log::info("Collision Occured Method Called freemode");
        if (hud)
            core::scene::setActive(hud->CollideWithObject, true);
        startRoutine(waitAndSetActiveFalse(2));
        return;
    }
    // This also stops collisions after the last life is gone, so the counter cannot go negative
    // and the crash result is reported once.
    if (lifeCounter <= 0)
        return;  // a level without life icons has no life to lose
    --lifeCounter;
    if (hud) {
        // The driver sees and hears what it cost: the warning over the lives, one heart
        // fewer, the crash and a jolt of the view.
        hud->updateLives(lifeCounter);
        core::scene::setActive(hud->CollideWithObject, true);
        hud->collisionFeedback();
    }
    startRoutine(waitAndSetActiveFalse(2));
    if (lifeCounter == 0) {
        core::scene::endLevel(engine(), core::ResultCodes::Crashed);
    }
}

dd::Routine GamePlay::waitAndSetActiveFalse(float waitTime) {
    co_await dd::wait(waitTime);
    // The HUD is looked up after the wait instead of being held as a pointer across it, and
    // nothing happens if there is none by then.
    if (UIManager* hud = findHud(engine()))
        core::scene::setActive(hud->CollideWithObject, false);
}

static const dd::Register<GamePlay> registerGamePlay("GamePlay", [](auto& t) {
    t.field("vehicles", &GamePlay::vehicles);
    t.field("vehicleCamera", &GamePlay::vehicleCamera);
    t.field("vehicleSpeed", &GamePlay::vehicleSpeed);
    t.field("currentLevel", &GamePlay::currentLevel);
    t.field("currentTaskIndex", &GamePlay::currentTaskIndex);
    t.field("truck2", &GamePlay::truck2);
    t.field("lifeCounter", &GamePlay::lifeCounter);
    t.staticField("vehicleControl", &GamePlay::vehicleControl);
    t.op("GetSelectedVehicle", &GamePlay::GetSelectedVehicle);
    t.op("GetSelectedLevel", &GamePlay::GetSelectedLevel);
    t.op("EnableNextTask", &GamePlay::EnableNextTask);
    t.op("CallGameOver", &GamePlay::CallGameOver);
    t.op("collisionOccured", &GamePlay::collisionOccured);
    t.routine("waitAndSetActiveFalse", &GamePlay::waitAndSetActiveFalse);
});

}  // namespace dd::gameplay
