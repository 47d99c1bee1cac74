// The rule zones know the player by the tag of the collider that enters them, so every
// collider of a truck must carry the player's tag, not only the truck's root.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/physics/wheel_collider.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

TEST(TruckPrefabs, EveryColliderOfATruckIsTaggedPlayer) {
    test::EngineFixture fx;
    for (const char* prefab : {"prefabs/TruckLoader", "prefabs/CarTransporter", "prefabs/FuelTruck",
                               "prefabs/DumperTruck"}) {
        GameObject* truck = fx.world().instantiate(prefab);
        ASSERT_NE(truck, nullptr) << prefab;
        EXPECT_TRUE(truck->compareTag("Player")) << prefab;
        int colliders = 0;
        for (Collider* c : truck->getComponentsInChildren<Collider>(true)) {
            if (dynamic_cast<WheelCollider*>(c) != nullptr)
                continue;  // wheels cast rays, they enter nothing
            ++colliders;
            EXPECT_TRUE(c->gameObject().compareTag("Player"))
                << prefab << " " << c->gameObject().path();
        }
        EXPECT_GT(colliders, 0) << prefab;
    }
}

}  // namespace
}  // namespace dd
