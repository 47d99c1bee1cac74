// One physics step of a driving truck on a flat road among 300 static boxes.
// Run: build-physics/bench/bench_physics_step --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/physics/physics_world.h"

namespace {

using namespace dd::physics;

// Builds and settles the whole scene in its constructor, so that a benchmark which creates it
// before its loop times stepping alone. The truck pointer comes from the world held beside it.
struct TruckScene {
    PhysicsWorld world;
    Body* truck = nullptr;

    TruckScene() {
        Body* road = world.createBody(BodyKind::Static, Pose{{0.0f, -0.5f, 0.0f}});
        FixtureDesc roadDesc;
        roadDesc.shape = ShapeDesc::box({500.0f, 0.5f, 500.0f});
        world.addFixture(road, roadDesc);
        // 300 boxes in rows on both sides of the road, like parked cars and buildings.
        for (int i = 0; i < 300; ++i) {
            // Even i goes to +x and odd to -x, six boxes to a row across x = ±8, ±14 and ±20, rows
            // 12 m apart from z = -60. For i = 7: side -1, x = -8, z = -48. The strip around x =
            // 0, where the truck drives, stays free.
            const float side = (i % 2 == 0) ? 1.0f : -1.0f;
            const float x = side * (8.0f + static_cast<float>((i / 2) % 3) * 6.0f);
            const float z = static_cast<float>(i / 6) * 12.0f - 60.0f;
            Body* box = world.createBody(BodyKind::Static, Pose{{x, 1.0f, z}});
            FixtureDesc d;
            d.shape = ShapeDesc::box({2.0f, 1.0f, 2.0f});
            world.addFixture(box, d);
        }
        truck = world.createBody(BodyKind::Dynamic, Pose{{0.0f, 1.2f, -50.0f}});
        FixtureDesc cab;
        cab.shape = ShapeDesc::box({1.2f, 0.8f, 3.5f});
        cab.local.position = {0.0f, 0.9f, 0.0f};
        world.addFixture(truck, cab);
        truck->setMass(12000.0f);
        truck->setCenterOfMass({0.0f, -0.2f, 0.0f});
        WheelSettings ws;
        ws.radius = 0.5f;
        ws.suspensionDistance = 0.3f;
        // Each of the four wheels carries a quarter of the 12000 kg, so this load must change
        // together with the mass set above.
        ws.spring = springFor(ws, 12000.0f * kGravity / 4.0f);
        // With 3000 kg per wheel, sqrt(k * m) is half the critical damping 2 * sqrt(k * m).
        ws.damper = std::sqrt(ws.spring * 3000.0f);
        const glm::vec3 mounts[4] = {
            {1.1f, 0, 2.4f}, {-1.1f, 0, 2.4f}, {1.1f, 0, -2.4f}, {-1.1f, 0, -2.4f}};
        for (const glm::vec3& m : mounts) {
            Wheel* w = world.addWheel(truck, m, ws);
            // Set once and left on, so the truck keeps pulling through the warm-up and the timed
            // steps.
            w->drive.motorTorque = 3000.0f;
        }
        // Lets the drop onto the suspension play out before timing starts.
        for (int i = 0; i < 100; ++i) {
            world.step();
        }
    }
};

void BM_PhysicsStepTruckAmong300Boxes(benchmark::State& state) {
    TruckScene scene;
    int steps = 0;
    for (auto _ : state) {
        scene.world.step();
        if (++steps == 500) {  // keep it among the boxes: back to the start every 10 s
            state.PauseTiming();
            scene.truck->setPose(Pose{{0.0f, 1.2f, -50.0f}});
            scene.truck->setVelocity({0.0f, 0.0f, 0.0f});
            steps = 0;
            state.ResumeTiming();
        }
    }
    // Depends on how many steps have passed since the last return to z = -50.
    state.counters["truck_z"] = scene.truck->pose().position.z;
}
BENCHMARK(BM_PhysicsStepTruckAmong300Boxes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
