#pragma once
// Plain data shared by the physics world, its bodies, the suspension wheels and the contact
// tracker. Nothing here knows Bullet; the backend lives in world.cpp.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace dd::physics {

/// The fixed physics step in seconds of scaled time (one Bullet step each).
inline constexpr float kFixedStep = 0.02f;
/// Standard gravity, m/s².
inline constexpr float kGravity = 9.81f;
/// Number of collision layers; a layer mask has one bit per layer.
inline constexpr int kLayerCount = 32;
/// A mask with every layer set.
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

/// Returns the mask bit of one layer (0 … 31); other values give an empty mask.
constexpr std::uint32_t layerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u;
}

/// A position (metres) and rotation in world or parent space.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Body kinds: static bodies never move by themselves, kinematic ones follow the pose their
/// code sets each step (scripted traffic), dynamic ones are simulated.
enum class BodyKind { Static, Kinematic, Dynamic };

enum class ShapeKind { Box, Sphere, Capsule, Cylinder, Mesh };

/// A collision shape in its fixture's local frame.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 halfExtents{0.5f};         ///< box half sizes, metres
    float radius = 0.5f;                 ///< sphere, capsule and cylinder radius, metres
    float height = 2.0f;                 ///< capsule and cylinder total height along `axis`, metres
    int axis = 1;                        ///< capsule and cylinder axis: 0 x, 1 y, 2 z
    std::vector<glm::vec3> vertices;     ///< triangle mesh positions (static bodies only)
    std::vector<std::uint32_t> indices;  ///< triangle mesh, three indices per triangle

    /// A box with these half sizes in metres.
    static ShapeDesc box(glm::vec3 half);
    /// A sphere of this radius in metres.
    static ShapeDesc sphere(float radius);
    /// A capsule: radius and total height (caps included) in metres along an axis (0, 1, 2).
    static ShapeDesc capsule(float radius, float height, int axis = 1);
    /// A cylinder: radius and height in metres along an axis (0, 1, 2).
    static ShapeDesc cylinder(float radius, float height, int axis = 1);
    /// A static triangle mesh (local metres, three indices per triangle).
    static ShapeDesc mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
};

/// Who listens for a fixture's trigger news, and what the fixture is to listeners elsewhere.
/// An overlap that involves a trigger is paired only while one side hears the other: a
/// traffic car's trigger over the road, which nobody listens to on either side, costs no
/// narrowphase and no news, and neither does a car queued in a signal zone that listens only
/// for the player's vehicles.
struct Hearing {
    bool heard = true;  ///< someone listens for this fixture's trigger news
    /// While heard: the one tag whose fixtures' news the listeners want; empty: every fixture's.
    std::string only;
    /// The tag of the fixture's own object, matched against the other side's `only`.
    std::string tag;

    bool operator==(const Hearing&) const = default;
};

/// What a fixture (one collider shape on a body) is made of.
struct FixtureDesc {
    ShapeDesc shape;
    Pose local;             ///< pose in the body's object frame
    bool trigger = false;   ///< reports overlaps, never pushes
    int layer = 0;          ///< collision layer 0 … 31
    float friction = 1.0f;  ///< surface friction coefficient; the wheels read it as grip
    void* owner = nullptr;  ///< opaque back pointer for the object model (never dereferenced here)
    Hearing hearing;        ///< who listens for its trigger news, and its tag to them
};

/// One point of a touching pair.
struct ContactPoint {
    glm::vec3 point{0.0f};    ///< world position, metres
    glm::vec3 normal{0.0f};   ///< unit normal pointing from the pair's second fixture to its first
    float separation = 0.0f;  ///< metres, negative while penetrating
};

enum class ContactPhase { Enter, Stay, Exit };

/// One pair's news of one step. Fixtures are named by serial so that a handler can check
/// that both still exist before it calls out.
struct ContactEvent {
    static constexpr int kMaxPoints = 4;
    ContactPhase phase = ContactPhase::Enter;
    bool trigger = false;        ///< one side is a trigger: no points are reported
    std::uint64_t a = 0, b = 0;  ///< fixture serials, a < b
    std::array<ContactPoint, kMaxPoints> points{};
    int pointCount = 0;                ///< 0 for exits and triggers
    glm::vec3 relativeVelocity{0.0f};  ///< velocity of a relative to b at the contact, m/s
};

/// The result of a ray cast.
struct RayHit {
    glm::vec3 point{0.0f};      ///< world position, metres
    glm::vec3 normal{0.0f};     ///< surface normal at the hit
    float distance = 0.0f;      ///< metres from the ray origin
    std::uint64_t fixture = 0;  ///< serial of the fixture hit
};

}  // namespace dd::physics
