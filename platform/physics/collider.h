#pragma once
// Collider components: box, sphere, capsule, cylinder and static triangle mesh. A collider
// belongs to the nearest rigid body among its object and its ancestors; without one it is
// static. Its contacts go, after each physics step, to the behaviours of its own object and
// of its rigid body's object (onTrigger… for triggers, onCollision… otherwise).
//
// Sizes, the centre and the object's scale may be changed by code at any time: the physics
// step compares them with what the shape was built from and rebuilds only a shape that
// changed, at the start of the next step. A mesh is rebuilt when its vertex or triangle count
// changes; vertices edited in place with the counts unchanged are not noticed (give the
// mesh to a new collider, or change its centre, to have them read).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <vector>

#include "platform/object/component.h"
#include "platform/physics/physics_types.h"

namespace dd {

class Rigidbody;
class PhysicsSystem;
namespace physics {
class Fixture;
class Body;
}  // namespace physics

/// The numbers a collider's shape is built from, as its fields hold them now and as they were
/// when its shape was last built. The physics step compares the two for every collider each
/// step, and a town has thousands: they are kept side by side, one cache line each, rather
/// than inside each collider (whose fields refer to them).
struct alignas(64) ColliderNumbers {
    struct Set {
        glm::vec3 center{0.0f};
        /// Box: edge lengths; sphere: x is the radius; capsule, cylinder: x radius, y height.
        glm::vec3 size{0.0f};
        int direction = 0;  ///< capsule, cylinder: axis
        /// Float comparisons, so a NaN never equals itself (such a shape is built again each
        /// step) and -0 equals 0; the six floats go as two overlapping groups of four.
        bool operator==(const Set& o) const {
            using Floats = float __attribute__((vector_size(16)));
            Floats a0, a1, b0, b1;
            const char* a = reinterpret_cast<const char*>(&center);
            const char* b = reinterpret_cast<const char*>(&o.center);
            std::memcpy(&a0, a, sizeof a0);
            std::memcpy(&a1, a + 8, sizeof a1);
            std::memcpy(&b0, b, sizeof b0);
            std::memcpy(&b1, b + 8, sizeof b1);
            const auto same = (a0 == b0) & (a1 == b1);  // each lane all ones where equal
            std::uint64_t lanes[2];
            std::memcpy(lanes, &same, sizeof lanes);
            return (lanes[0] & lanes[1]) == ~std::uint64_t{0} && direction == o.direction;
        }
    };
    static_assert(offsetof(Set, size) == 12 && offsetof(Set, direction) == 24,
                  "the six floats of a Set come first, side by side");
    Set now;
    Set built;
    bool counted = false;  ///< `now` is filled from counts by Collider::countNumbers (meshes)
};

class Collider : public Component {
    ColliderNumbers* numbers_;  // first, so that the fields below can refer into it

  public:
    bool isTrigger = false;  ///< overlaps are reported, nothing is pushed
    glm::vec3& center;       ///< shape centre in the object's frame, metres (before scale)
    float friction = 1.0f;   ///< surface friction; wheels on it grip with this factor

    Collider();
    ~Collider() override;
    /// The rigid body this collider moves with (nearest on its object or ancestors), or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// The shape in the object's frame, scaled by the object's world scale.
    virtual physics::ShapeDesc shapeDesc(glm::vec3 scale) const = 0;

  protected:
    /// The shape's numbers (sizes, radius, axis), which the fields of each kind refer to.
    ColliderNumbers::Set& numbers() { return numbers_->now; }
    /// For a shape whose numbers are counts of its data (meshes): writes them into numbers().
    virtual void countNumbers() {}
    void countsNumbers() { numbers_->counted = true; }

  private:
    friend class PhysicsSystem;
    void attached() override;
    PhysicsSystem* system_ = nullptr;  // the engine's physics system, whose lists hold it
    physics::Fixture* fixture_ = nullptr;
    glm::vec3 builtScale_{1.0f};
    physics::Body* staticBody_ = nullptr;  // own body while no rigid body carries it
    bool leftOut_ = false;  // its shape failed to build from the numbers it has now
    physics::Pose lastPose_;
    // When the physics step last looked at the transform (see PhysicsSystem::unmovedSince).
    struct TransformStamp {
        std::uint64_t structure = UINT64_MAX;  // GameObject::hierarchyRevision()
        std::uint64_t tree = UINT64_MAX;       // the tree's Transform::treeRevision()
        std::uint64_t chain = UINT64_MAX;      // Transform::chainRevision()
    };
    TransformStamp poseStamp_;                   // the static body's pose matched the transform
    TransformStamp scaleStamp_;                  // the world scale matched builtScale_
    mutable Rigidbody* attachedBody_ = nullptr;  // attachedRigidbody() as of bodyRevision_
    mutable std::uint64_t bodyRevision_ = UINT64_MAX;
    const Transform* treeRoot_ = nullptr;  // the root of its object's tree as of rootRevision_
    // (a GameObject::hierarchyRevision())
    std::uint64_t rootRevision_ = UINT64_MAX;
};

class BoxCollider : public Collider {
  public:
    glm::vec3& size;  ///< full edge lengths, metres
    BoxCollider();
    physics::ShapeDesc shapeDesc(glm::vec3 scale) const override;
};

class SphereCollider : public Collider {
  public:
    float& radius;  ///< metres (scaled by the largest axis scale)
    SphereCollider();
    physics::ShapeDesc shapeDesc(glm::vec3 scale) const override;
};

class CapsuleCollider : public Collider {
  public:
    float& radius;   ///< metres
    float& height;   ///< total height with the caps, metres
    int& direction;  ///< axis: 0 x, 1 y, 2 z
    CapsuleCollider();
    physics::ShapeDesc shapeDesc(glm::vec3 scale) const override;
};

class CylinderCollider : public Collider {
  public:
    float& radius;   ///< metres
    float& height;   ///< metres
    int& direction;  ///< axis: 0 x, 1 y, 2 z
    CylinderCollider();
    physics::ShapeDesc shapeDesc(glm::vec3 scale) const override;
};

/// A static triangle mesh (roads, kerbs, terrain). On an object under a moving rigid body it
/// is left out with a log line.
class MeshCollider : public Collider {
  public:
    std::vector<glm::vec3> vertices;       ///< object-space metres
    std::vector<std::uint32_t> triangles;  ///< three indices per triangle
    MeshCollider() { countsNumbers(); }
    physics::ShapeDesc shapeDesc(glm::vec3 scale) const override;

  protected:
    void countNumbers() override {
        numbers().size = {static_cast<float>(vertices.size()), static_cast<float>(triangles.size()),
                          0.0f};
    }
};

/// What a behaviour hears about a collision, from its own side.
struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    GameObject* gameObject = nullptr;  ///< the other collider's object
    Rigidbody* rigidbody = nullptr;    ///< the other side's rigid body, or nullptr
    Collider* thisCollider = nullptr;  ///< this side's collider
    glm::vec3 relativeVelocity{0.0f};  ///< this side's velocity relative to the other, m/s
    std::array<physics::ContactPoint, physics::ContactEvent::kMaxPoints> contacts{};
    int contactCount = 0;  ///< normals point from the other side toward this one

    /// The other object's transform.
    Transform& transform() const;
};

}  // namespace dd
