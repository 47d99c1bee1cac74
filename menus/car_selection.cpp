/*
 * Runs the truck showroom: carID says which child of the camera object is visible and turning, and
 * each change is stored in the preferences at once. The specs card and the scene loaded by Select
 * can therefore rely on the stored number. Truck numbers start at 1 and child indices at 0, hence
 * the carID - 1 throughout.
 */
#include "menus/car_selection.h"

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "services/ads/ad_requests.h"

namespace dd::menus {

namespace {

dd::GameObject* shownTruck(dd::Engine& engine, int index) {
    return core::scene::child(core::scene::find(engine, "Main Camera"), index);
}

}  // namespace

void CarSelection::start() {
    services::ads::showTopBanner(engine());
    core::scene::setActive(LoadingPanel, false);
    SetDefaultCar();
}

// Switches the starting truck on but hides no other, so the scene has to begin with the rest
// inactive.
void CarSelection::SetDefaultCar() {
    core::scene::setActive(shownTruck(engine(), carID - 1), true);
    core::scene::prefs(engine()).setInt(core::PrefKeys::FreeModeCarID, carID);
    core::scene::prefs(engine()).setInt(core::PrefKeys::FreeMode, 1);
}

void CarSelection::update() {
    RotateCar();
}

void CarSelection::RotateCar() {
    if (dd::GameObject* truck = shownTruck(engine(), carID - 1)) {
        // Scaling by frame time keeps the speed independent of the frame rate: at 90 degrees per
        // second, a frame of 0.02 s turns the truck by 1.8 degrees.
        const float degrees = carRotationSpeed * static_cast<float>(engine().clock().deltaTime);
        dd::Transform& t = truck->transform();
        t.setLocalRotation(t.localRotation() *
                           glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

// Call this after carID has changed. The argument is the child index of the truck to hide, not its
// number.
void CarSelection::showChanged(int previousChild) {
    core::scene::setActive(shownTruck(engine(), previousChild), false);
    core::scene::setActive(shownTruck(engine(), carID - 1), true);
    core::scene::prefs(engine()).setInt(core::PrefKeys::FreeModeCarID, carID);
    dd::log::info("FreeModeCarID" + std::to_string(carID));
}

void CarSelection::OnNext() {
    if (carID > 3)
        return;
    ++carID;
    // carID is already raised, so the old truck's child is two below it: going from 2 to 3 hides
    // child 1 and shows child 2.
    showChanged(carID - 2);
}

void CarSelection::OnPrev() {
    if (carID < 2)
        return;
    --carID;
    // Here the lowered carID equals the old truck's child index: going from 3 to 2 hides child 2
    // and shows child 1.
    showChanged(carID);
}

void CarSelection::OnSpecsClicked() {
    const int car = core::scene::prefInt(engine(), core::PrefKeys::FreeModeCarID);
    // The range test keeps an unset preference, 0, from asking for child -1.
    if (car >= 1 && car <= 4)
        core::scene::setActive(core::scene::child(core::scene::find(engine(), "Specs"), car - 1),
                               true);
}

void CarSelection::OnCrossedBtnClicked() {
    // Closes the card of the truck on show, which need not be the open one.
    const int car = core::scene::prefInt(engine(), core::PrefKeys::FreeModeCarID);
    if (car >= 1 && car <= 4)
        core::scene::setActive(core::scene::child(core::scene::find(engine(), "Specs"), car - 1),
                               false);
}

void CarSelection::OnBack() {
    engine().scenes().load("MainMenu");
}

// The choice needs no saving here, because SetDefaultCar and showChanged have already stored it.
// The loading panel goes up before the load is requested.
void CarSelection::OnSelect() {
    if (services::ads::managerExists(engine()))
        services::ads::showInterstitial(engine());
    core::scene::setActive(LoadingPanel, true);
    engine().scenes().load("FreeMode2");
}

void CarSelection::OnPaint() {
    engine().scenes().load("VehicleSelection");
}

static const dd::Register<CarSelection> registerCarSelection("CarSelection", [](auto& t) {
    t.field("carID", &CarSelection::carID);
    t.field("carRotationSpeed", &CarSelection::carRotationSpeed);
    t.field("LoadingPanel", &CarSelection::LoadingPanel);
    t.op("SetDefaultCar", &CarSelection::SetDefaultCar);
    t.op("RotateCar", &CarSelection::RotateCar);
    t.op("OnNext", &CarSelection::OnNext);
    t.op("OnPrev", &CarSelection::OnPrev);
    t.op("OnSpecsClicked", &CarSelection::OnSpecsClicked);
    t.op("OnCrossedBtnClicked", &CarSelection::OnCrossedBtnClicked);
    t.op("OnBack", &CarSelection::OnBack);
    t.op("OnSelect", &CarSelection::OnSelect);
    t.op("OnPaint", &CarSelection::OnPaint);
});

}  // namespace dd::menus
