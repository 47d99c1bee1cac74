#include "gameplay/vehicle_link.h"

#include "gameplay/by_name.h"
#include "gameplay/game_play.h"
#include "gameplay/scene_helpers.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace vehicle {

dd::Component* controlOf(const dd::GameObject* vehicle) {
    return byname::componentOn(vehicle, "VehicleControl");
}

float speedOf(const dd::Component* control) {
    const nlohmann::json speed = byname::read(control, "speed");
    return speed.is_number() ? speed.get<float>() : 0.0f;
}

void shiftUp(dd::Component* control) {
    byname::call(control, "ShiftUp");
}

void shiftDown(dd::Component* control) {
    byname::call(control, "ShiftDown");
}

dd::Component* mainCamera() {
    const dd::GameObject* tagged = dd::Engine::current().world().findWithTag("MainCamera");
    for (const dd::Transform* t = tagged ? &tagged->transform() : nullptr; t; t = t->parent())
        if (dd::Component* c = byname::componentOn(&t->gameObject(), "VehicleCamera"))
            return c;
    return nullptr;
}

std::optional<int> viewOf(const dd::Component* camera) {
    const nlohmann::json view = byname::read(camera, "Switch");
    if (!view.is_number())
        return std::nullopt;
    return view.get<int>();
}

void setView(dd::Component* camera, int view) {
    byname::write(camera, "Switch", view);
}

void takeControl(GamePlay& gamePlay, int k) {
    dd::GameObject* vehicle = scene::entry(gamePlay.vehicles, k);
    dd::Component* camera = mainCamera();
    gamePlay.vehicleCamera = camera;
    byname::write(camera, "target", byname::pathOf(vehicle));
    // The views live under the vehicle or its camera object, so only this vehicle's are active.
    nlohmann::json views = byname::read(camera, "cameraSwitchView");
    if (views.is_array()) {
        const char* names[3] = {"View2", "View3", "View1"};
        while (views.size() < 3)
            views.push_back(nullptr);
        for (std::size_t i = 0; i < 3; ++i)
            views[i] = byname::pathOf(scene::find(names[i]));
        byname::write(camera, "cameraSwitchView", views);
    }
    GamePlay::vehicleControl = controlOf(vehicle);
}

}  // namespace vehicle
