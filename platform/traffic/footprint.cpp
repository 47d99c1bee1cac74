/*
 * Reduces box colliders to flat, turned rectangles on the world x-z plane and tests whether two of
 * them overlap. Centres and headings hold world x in their x and world z in their y; height is
 * dropped, so boxes above one another can overlap. KeptFootprint remembers the last rectangle and
 * works out again only what a change of transform or box requires.
 */
#include "platform/traffic/footprint.h"

#include <cmath>

#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/traffic/same_bits.h"

namespace dd::traffic {

std::vector<glm::vec2> Footprint::corners() const {
    // A quarter turn of forward: (0, 1) gives (1, 0). The corners then run round the outline, so
    // neighbours in the list share an edge.
    const glm::vec2 side{forward.y, -forward.x};
    const glm::vec2 l = forward * halfLength, w = side * halfWidth;
    return {centre + l + w, centre + l - w, centre - l - w, centre - l + w};
}

bool overlaps(const Footprint& a, const Footprint& b) {
    const glm::vec2 d = b.centre - a.centre;
    // Half length plus half width is at least the half diagonal, so centres farther apart than
    // this cannot overlap. Comparing squares saves a root.
    const float reachBoth = a.halfLength + a.halfWidth + b.halfLength + b.halfWidth;
    if (glm::dot(d, d) > reachBoth * reachBoth)
        return false;
    // Separating axes: the two sides of each rectangle.
    const auto reach = [](const Footprint& g, glm::vec2 axis) {
        const glm::vec2 side{g.forward.y, -g.forward.x};
        return g.halfLength * std::fabs(glm::dot(g.forward, axis)) +
               g.halfWidth * std::fabs(glm::dot(side, axis));
    };
    // One axis with a gap is enough to part them. Touching counts as apart: two cars of half width
    // 1 side by side, centres 2 apart, give 2 >= 1 + 1.
    for (const Footprint* f : {&a, &b})
        for (const glm::vec2 axis : {f->forward, glm::vec2{f->forward.y, -f->forward.x}})
            if (std::fabs(glm::dot(d, axis)) >= reach(a, axis) + reach(b, axis))
                return false;
    return true;
}

Footprint footprintOf(const BoxCollider& box) {
    const Transform& t = box.transform();
    Footprint f;
    const glm::vec3 c = t.transformPoint(box.center);
    f.centre = {c.x, c.z};
    const glm::vec3 fwd = t.forward();
    const glm::vec2 flat{fwd.x, fwd.z};
    // A box facing straight up or down has no flat heading to normalise, so it gets +z.
    f.forward = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec2(0.0f, 1.0f);
    const glm::vec2 half = halfSizesOf(box);
    f.halfLength = half.x;
    f.halfWidth = half.y;
    return f;
}

glm::vec2 halfSizesOf(const BoxCollider& box) {
    const glm::vec3 scale = box.transform().lossyScale();
    // Length runs along local z and width along x. A mirrored scale still gives a positive size: 4
    // long at scale -1.5 gives 3.
    return {0.5f * box.size.z * std::fabs(scale.z), 0.5f * box.size.x * std::fabs(scale.x)};
}

const Footprint& KeptFootprint::of(const BoxCollider& box) {
    const Transform& t = box.transform();
    const std::uint64_t chain = t.chainRevision();
    const bool sameSizes = sameBits(box.center, center_) && sameBits(box.size, size_);
    if (chain == chain_ && sameSizes)
        return print_;
    const std::uint64_t above = t.parent() ? t.parent()->chainRevision() : 0;
    // With the parent chain, local rotation, scale and box unchanged, only the local position can
    // have moved, so the centre alone is renewed.
    if (above == parentChain_ && sameSizes && sameBits(t.localRotation(), rotation_) &&
        sameBits(t.localScale(), scale_)) {
        // Its heading and sizes come from what did not change.
        const glm::vec3 c = t.transformPoint(box.center);
        print_.centre = {c.x, c.z};
    } else {
        print_ = footprintOf(box);
        parentChain_ = above;
        center_ = box.center;
        size_ = box.size;
        rotation_ = t.localRotation();
        scale_ = t.localScale();
    }
    chain_ = chain;
    return print_;
}

std::vector<Footprint> solidFootprints(const GameObject& root) {
    std::vector<Footprint> out;
    for (const BoxCollider* box : root.getComponentsInChildren<BoxCollider>())
        if (!box->isTrigger)
            out.push_back(footprintOf(*box));
    return out;
}

}  // namespace dd::traffic
