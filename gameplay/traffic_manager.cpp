/*
 * Collects the tagged wheels once in start() and launches a waiting routine for each chosen child,
 * while update() turns the wheels it holds. An object tagged later does not join them, and a wheel
 * whose reference no longer resolves is skipped.
 */
#include "gameplay/traffic_manager.h"

#include "platform/base/math.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/traffic/waypoint_follower.h"

namespace dd::gameplay {

void TrafficManager::start() {
    wheels.clear();
    for (dd::GameObject* w : engine().world().findAllWithTag("Wheel"))
        wheels.emplace_back(w);
    for (int k = 0; k < transform().childCount(); ++k) {
        const bool leftAsSceneSetIt = k <= 8 && k % 2 == 0;
        if (!leftAsSceneSetIt)
            startRoutine(StartVehicle(k, 4.0f));
    }
}

void TrafficManager::update() {
    // Scaled by the frame's time: 0.02 seconds turn a wheel 7.2 degrees.
    const float degrees = 360.0f * static_cast<float>(engine().clock().deltaTime);
    const glm::quat turn = dd::math::angleAxis(degrees, {1.0f, 0.0f, 0.0f});
    for (const dd::ObjectRef& w : wheels) {
        if (dd::GameObject* o = w.get()) {
            dd::Transform& t = o->transform();
            // The turn is multiplied on the right so that it acts in the wheel's own frame; on the
            // left it would go about the parent's X axis.
            t.setLocalRotation(t.localRotation() * turn);
        }
    }
}

dd::Routine TrafficManager::StartVehicle(int vehicleID, float time) {
    co_await dd::wait(time);
    // Child and follower are looked up after the wait, so one that is missing by then is passed
    // over.
    if (dd::Transform* child = transform().child(vehicleID))
        if (auto* follower = child->gameObject().getComponent<dd::WaypointFollower>())
            follower->setEnabled(true);
}

static const dd::Register<TrafficManager> registerTrafficManager("TrafficManager", [](auto& t) {
    t.field("wheels", &TrafficManager::wheels);
});

}  // namespace dd::gameplay
