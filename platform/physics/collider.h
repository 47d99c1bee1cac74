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
#include <cstdint>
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

class Collider : public Component {
  public:
    bool isTrigger = false;  ///< overlaps are reported, nothing is pushed
    glm::vec3 center{0.0f};  ///< shape centre in the object's frame, metres (before scale)
    float friction = 1.0f;   ///< surface friction; wheels on it grip with this factor

    ~Collider() override;
    /// The rigid body this collider moves with (nearest on its object or ancestors), or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// The shape in the object's frame, scaled by the object's world scale.
    virtual physics::ShapeDesc shapeDesc(glm::vec3 scale) const = 0;

  protected:
    /// The shape's own numbers (sizes, radius, axis); the physics step compares them with the
    /// built shape's to notice a change.
    using ShapeKey = std::array<float, 4>;
    virtual ShapeKey shapeKey() const = 0;

  private:
    friend class PhysicsSystem;
    void attached() override;
    // What the fixture was built from, next to `center`: the physics step compares them with
    // the current numbers for every collider each step.
    ShapeKey builtKey_{};
    glm::vec3 builtCenter_{0.0f};
    PhysicsSystem* system_ = nullptr;  // the engine's physics system, whose lists hold it
    physics::Fixture* fixture_ = nullptr;
    glm::vec3 builtScale_{1.0f};
    physics::Body* staticBody_ = nullptr;  // own body while no rigid body carries it
    physics::Pose lastPose_;
    // When the physics step last looked at the transform (see PhysicsSystem::unmovedSince).
    struct TransformStamp {
        std::uint64_t structure = UINT64_MAX;  // GameObject::hierarchyRevision()
        std::uint64_t tree = UINT64_MAX;       // the tree's Transform::treeRevision()
        std::uint64_t chain = UINT64_MAX;      // Transform::chainRevision()
    };
    TransformStamp poseStamp_;   // the static body's pose matched the transform
    TransformStamp scaleStamp_;  // the world scale matched builtScale_
    mutable Rigidbody* attachedBody_ = nullptr;  // attachedRigidbody() as of bodyRevision_
    mutable std::uint64_t bodyRevision_ = UINT64_MAX;
    const Transform* treeRoot_ = nullptr;  // the root of its object's tree as of rootRevision_
    // (a GameObject::hierarchyRevision())
    std::uint64_t rootRevision_ = UINT64_MAX;
};

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1.0f};  ///< full edge lengths, metres
    physics::ShapeDesc shapeDesc(glm::vec3 scale) const override;

  protected:
    ShapeKey shapeKey() const override { return {size.x, size.y, size.z, 0.0f}; }
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;  ///< metres (scaled by the largest axis scale)
    physics::ShapeDesc shapeDesc(glm::vec3 scale) const override;

  protected:
    ShapeKey shapeKey() const override { return {radius, 0.0f, 0.0f, 0.0f}; }
};

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;  ///< metres
    float height = 2.0f;  ///< total height with the caps, metres
    int direction = 1;    ///< axis: 0 x, 1 y, 2 z
    physics::ShapeDesc shapeDesc(glm::vec3 scale) const override;

  protected:
    ShapeKey shapeKey() const override {
        return {radius, height, static_cast<float>(direction), 0.0f};
    }
};

class CylinderCollider : public Collider {
  public:
    float radius = 0.5f;  ///< metres
    float height = 2.0f;  ///< metres
    int direction = 1;    ///< axis: 0 x, 1 y, 2 z
    physics::ShapeDesc shapeDesc(glm::vec3 scale) const override;

  protected:
    ShapeKey shapeKey() const override {
        return {radius, height, static_cast<float>(direction), 0.0f};
    }
};

/// A static triangle mesh (roads, kerbs, terrain). On an object under a moving rigid body it
/// is left out with a log line.
class MeshCollider : public Collider {
  public:
    std::vector<glm::vec3> vertices;       ///< object-space metres
    std::vector<std::uint32_t> triangles;  ///< three indices per triangle
    physics::ShapeDesc shapeDesc(glm::vec3 scale) const override;

  protected:
    ShapeKey shapeKey() const override {
        return {static_cast<float>(vertices.size()), static_cast<float>(triangles.size()), 0.0f,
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
