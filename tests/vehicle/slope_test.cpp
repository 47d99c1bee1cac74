// The four truck prefabs on a slope, facing uphill, driven through the HUD's statics: the
// brake holds a parked truck, and the accelerator in gear 1 pulls it away from rest.
#include <gtest/gtest.h>

#include <filesystem>

#include "gameplay/ui_manager.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "vehicle/vehicle_control.h"

using namespace dd::vehicle;
using namespace dd::gameplay;

namespace {

constexpr const char* kTrucks[] = {"prefabs/TruckLoader", "prefabs/CarTransporter",
                                   "prefabs/FuelTruck", "prefabs/DumperTruck"};

struct Slope {
    static dd::EngineOptions options() {
        dd::EngineOptions o;
        o.prefsFile = (std::filesystem::temp_directory_path() / "dd_slope_prefs.sqlite").string();
        return o;
    }
    dd::Engine engine{options()};
    dd::GameObject* truck = nullptr;

    // A road rising `grade` (rise over run) along +z, and the truck on it facing uphill.
    Slope(const char* prefab, float grade) {
        dd::log::setStderr(false);
        UIManager::ResetStaticVariables();
        dd::GameObject& road = engine.world().createObject("Road");
        road.setTag("Road");
        auto& mesh = road.addComponent<dd::MeshCollider>();
        const float d = 500.0f;
        mesh.vertices = {
            {-d, -d * grade, -d}, {d, -d * grade, -d}, {d, d * grade, d}, {-d, d * grade, d}};
        mesh.triangles = {0, 2, 1, 0, 3, 2};
        truck = engine.world().instantiate(prefab);
    }
    ~Slope() {
        UIManager::ResetStaticVariables();
        dd::log::setStderr(true);
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i)
            engine.frame(1.0 / 60.0);
    }
    glm::vec3 position() const { return truck->transform().position(); }
};

TEST(TruckOnSlope, BrakeHoldsEveryTruckParkedOnFifteenPercent) {
    for (const char* prefab : kTrucks) {
        SCOPED_TRACE(prefab);
        Slope s(prefab, 0.15f);
        ASSERT_NE(s.truck, nullptr);
        s.run(0.1);  // standing with the accelerator released, then the brake held
        UIManager::brake = true;
        s.run(2.9);
        const glm::vec3 parked = s.position();
        s.run(10.0);
        EXPECT_LT(glm::length(s.position() - parked), 0.05f);
    }
}

TEST(TruckOnSlope, EveryTruckPullsAwayUphillInGearOne) {
    // Twelve per cent, the steepest the town asks for. At a standstill the engine gives 0.6 of
    // its peak torque (the efficiency table at 0 RPM), so this is what sets the trucks' power.
    for (const char* prefab : kTrucks) {
        SCOPED_TRACE(prefab);
        Slope s(prefab, 0.12f);
        ASSERT_NE(s.truck, nullptr);
        s.run(0.1);
        UIManager::brake = true;
        s.run(2.9);
        const glm::vec3 start = s.position();
        UIManager::brake = false;
        UIManager::gear = 1;
        s.truck->getComponent<VehicleControl>()->ShiftUp(UIManager::gear);
        UIManager::race = 1.0f;
        float lowest = start.z;
        for (int i = 0; i < 10; ++i) {
            s.run(1.0);
            lowest = std::min(lowest, s.position().z);
        }
        EXPECT_GT(lowest, start.z - 0.3f) << "it barely rolls back";
        EXPECT_GT(s.position().z - start.z, 1.5f) << "it climbs";
    }
}

}  // namespace
