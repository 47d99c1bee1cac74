#pragma once
// Turns the touching pairs seen in each physics step into entered / stayed / left news:
// pairs are collected while (or right after) the world steps, then diffed against the
// previous step's pairs. Each pair gives at most one event per step. Buffers keep their
// capacity, so a steady scene steps without allocating.
#include <cstdint>
#include <vector>

#include "platform/physics/physics_types.h"

namespace dd::physics {

class ContactTracker {
  public:
    /// Starts collecting the pairs of a new step.
    void begin();
    /// Adds one touching point of the pair (a, b) (fixture serials, any order); the normal
    /// points from b to a and relativeVelocity is a's velocity relative to b (m/s).
    void add(std::uint64_t a, std::uint64_t b, bool trigger, const ContactPoint& point,
             glm::vec3 relativeVelocity);
    /// Marks the pair (a, b) as overlapping without points (triggers).
    void addOverlap(std::uint64_t a, std::uint64_t b);
    /// Ends the step: fills `out` with Enter, Stay and Exit events, sorted by pair.
    void finish(std::vector<ContactEvent>& out);
    /// Drops every pair that involves this fixture (it was removed): no exit is reported.
    void forget(std::uint64_t fixture);
    /// Number of pairs touching after the last finish().
    std::size_t touchingPairs() const { return previous_.size(); }

  private:
    std::vector<ContactEvent> current_;
    std::vector<ContactEvent> previous_;
};

}  // namespace dd::physics
