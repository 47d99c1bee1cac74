#pragma once
// A vehicle's footprint on the ground (the xz plane): a rectangle round its centre along its
// heading. What the scripted vehicles look ahead with and the traffic's referee measures.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace dd {
class BoxCollider;
class GameObject;
}  // namespace dd

namespace dd::traffic {

struct Footprint {
    glm::vec2 centre{0.0f};          ///< x, z metres
    glm::vec2 forward{0.0f, 1.0f};   ///< unit heading
    float halfLength = 1.0f, halfWidth = 1.0f;  ///< metres
    /// Its four corners.
    std::vector<glm::vec2> corners() const;
};

/// True when two footprints overlap (touching edges do not count).
bool overlaps(const Footprint& a, const Footprint& b);
/// The footprint of a box collider on the ground.
Footprint footprintOf(const BoxCollider& box);
/// The half length and half width (metres) of a box collider's footprint, without its place.
glm::vec2 halfSizesOf(const BoxCollider& box);
/// The footprints of the solid box colliders of an object and its children.
std::vector<Footprint> solidFootprints(const GameObject& root);

/// One box's footprint kept from one look to the next, for boxes looked at every step. It is
/// worked out in full again only when the box's sizes, its own rotation or scale, or anything
/// above it changed; a box that only moved (a car driving straight) has just its centre worked
/// out again. The answer is always the one footprintOf would give.
class KeptFootprint {
  public:
    const Footprint& of(const BoxCollider& box);

  private:
    std::uint64_t chain_ = UINT64_MAX, parentChain_ = UINT64_MAX;
    glm::vec3 center_{0.0f}, size_{0.0f}, scale_{0.0f};
    glm::quat rotation_{0.0f, 0.0f, 0.0f, 0.0f};
    Footprint print_;
};

}  // namespace dd::traffic
