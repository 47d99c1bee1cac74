#pragma once
// The heading test of the signal zones: the entering object's forward axis and the zone's own
// forward axis (both in world space) point less than 90 degrees apart.
#include "platform/object/transform.h"

namespace dd::rules {

/// (px·dx + py·dy) + pz·dz > 0, strictly.
inline bool headingMatches(const dd::Transform& mover, const dd::Transform& zone) {
    const glm::vec3 p = mover.forward(), d = zone.forward();
    return (p.x * d.x + p.y * d.y) + p.z * d.z > 0.0f;
}

}  // namespace dd::rules
