#pragma once
// A drive line on the ground: points in driving order with their arc lengths, and the
// questions a driver asks of it (where am I along it, what lies ahead, how sharp is it).
// Heights are ignored: everything is measured in the xz plane.
#include <glm/glm.hpp>
#include <utility>
#include <vector>

namespace dd::autopilot {

class Polyline {
  public:
    Polyline() = default;
    /// Points in driving order; repeated points are dropped.
    explicit Polyline(std::vector<glm::vec3> points);

    const std::vector<glm::vec3>& points() const { return points_; }
    bool empty() const { return points_.size() < 2; }
    /// Metres from the first point to the last.
    float length() const { return distance_.empty() ? 0.0f : distance_.back(); }
    /// Arc length of point i, metres.
    float distanceAt(std::size_t i) const { return distance_[i]; }

    /// The point `s` metres along (clamped to the line).
    glm::vec3 pointAt(float s) const;
    /// Unit driving direction at `s` (xz plane, y = 0).
    glm::vec3 directionAt(float s) const;
    /// Arc length of the point of the line nearest `p`, searched from `fromS` onwards up to
    /// `window` metres ahead (so a line that comes back near itself is followed in order).
    float project(glm::vec3 p, float fromS = 0.0f, float window = 1e9f) const;
    /// Corners (x, z) of the box around the segments project(·, fromS, window) looks at.
    std::pair<glm::vec2, glm::vec2> boundsAlong(float fromS, float window) const;
    /// The largest change of heading, in degrees, between `s` and `s + ahead`.
    float turnAhead(float s, float ahead) const;

  private:
    std::size_t segmentAt(float s) const;
    // The first segment that reaches arc length s (the arc lengths only grow).
    std::size_t firstReaching(float s) const;
    std::vector<glm::vec3> points_;
    std::vector<float> distance_;
};

}  // namespace dd::autopilot
