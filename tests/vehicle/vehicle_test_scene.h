/*
 * Builds a ready-to-drive scene for vehicle tests: constructing it starts an engine, lays the
 * road, then places the truck on it. Tests then advance time through the same engine, which owns
 * the world holding both objects.
 */
#pragma once
// A flat road and a truck prefab, driven by the real frame.
#include <filesystem>

#include "gameplay/ui_manager.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/vehicle_control.h"

using namespace dd::vehicle;
using namespace dd::gameplay;

namespace dd::testing {

struct TruckScene {
    static EngineOptions options() {
        EngineOptions o;
        o.prefsFile = (std::filesystem::temp_directory_path() / "dd_vehicle_prefs.sqlite").string();
        return o;
    }
    // Initialised before the constructor body, so its start-up precedes the stderr muting there.
    Engine engine{options()};
    GameObject* truck = nullptr;
    VehicleControl* vc = nullptr;

    explicit TruckScene(const char* prefab = "prefabs/TruckLoader", glm::vec3 at = {0, 1.2f, 0}) {
        log::setStderr(false);
        UIManager::ResetStaticVariables();
        GameObject& road = engine.world().createObject("Road");
        road.setTag("Road");
        auto& mesh = road.addComponent<MeshCollider>();
        mesh.vertices = {{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}};
        // Both triangles wind so their right-hand normals point up: (v2 - v0) x (v1 - v0) is +Y.
        mesh.triangles = {0, 2, 1, 0, 3, 2};
        truck = add(prefab, at);
        vc = truck->getComponent<VehicleControl>();
    }
    // Runs before the engine member is destroyed, so stderr is back on during its teardown.
    ~TruckScene() { log::setStderr(true); }
    GameObject* add(const char* prefab, glm::vec3 at) {
        GameObject* t = engine.world().instantiate(prefab);
        // glm takes w first, so this is the identity rotation.
        engine.place(*t, at, glm::quat(1, 0, 0, 0));
        return t;
    }
    /// Runs whole physics steps (three frames of 1/60 s make 2.5 steps; this runs frames
    /// until `steps` more physics steps have happened).
    void steps(int n) {
        // The 1e-6 slack keeps rounding in the summed time from costing an extra frame: from 0,
        // steps(5) stops at 0.099999, not 0.1.
        const double until = engine.clock().fixedTime + n * 0.02 - 1e-6;
        while (engine.clock().fixedTime < until) {
            engine.frame(1.0 / 60.0);
        }
    }
};

}  // namespace dd::testing
