/*
 * Turns a list of points into a line measured by ground distance, and answers questions about it
 * by arc length. The constructor fills two parallel arrays, points and their running distances,
 * which the queries only read. Most queries find a starting segment by binary search; those that
 * look ahead then walk on until a segment starts beyond their reach.
 */
#include "autopilot/polyline.h"

#include <algorithm>
#include <cmath>

namespace dd::autopilot {

namespace {

glm::vec2 flat(glm::vec3 p) {
    return {p.x, p.z};
}

float headingDegrees(glm::vec2 d) {
    return glm::degrees(std::atan2(d.x, d.y));
}

}  // namespace

Polyline::Polyline(std::vector<glm::vec3> points) {
    for (const glm::vec3& p : points) {
        // Compared with the last point kept, in xz only, so a purely vertical step is dropped too.
        // Every segment thus has a length above zero, which the normalize in directionAt relies
        // on.
        if (!points_.empty() && glm::length(flat(p) - flat(points_.back())) < 1e-3f)
            continue;
        distance_.push_back(points_.empty()
                                ? 0.0f
                                : distance_.back() + glm::length(flat(p) - flat(points_.back())));
        points_.push_back(p);
    }
}

std::size_t Polyline::segmentAt(float s) const {
    // The segment [i, i+1] holding s; the last one past the end.
    const auto it = std::upper_bound(distance_.begin(), distance_.end(), s);
    std::size_t i =
        it == distance_.begin() ? 0 : static_cast<std::size_t>(it - distance_.begin()) - 1;
    // Needs at least two points, or the subtraction wraps around. With distances 0, 10, 25, s = 10
    // gives segment 1, and s = 25 is pulled back from 2 to 1.
    return std::min(i, points_.size() - 2);
}

glm::vec3 Polyline::pointAt(float s) const {
    if (points_.empty())
        return glm::vec3(0.0f);
    if (points_.size() == 1)
        return points_[0];
    s = std::clamp(s, 0.0f, length());
    const std::size_t i = segmentAt(s);
    const float span = distance_[i + 1] - distance_[i];
    const float t = span > 0.0f ? (s - distance_[i]) / span : 0.0f;
    return points_[i] + (points_[i + 1] - points_[i]) * t;
}

glm::vec3 Polyline::directionAt(float s) const {
    if (empty())
        return {0.0f, 0.0f, 1.0f};
    const std::size_t i = segmentAt(std::clamp(s, 0.0f, length()));
    const glm::vec2 d = glm::normalize(flat(points_[i + 1]) - flat(points_[i]));
    return {d.x, 0.0f, d.y};
}

float Polyline::project(glm::vec3 p, float fromS, float window) const {
    if (empty())
        return 0.0f;
    const glm::vec2 q = flat(p);
    float best = fromS, bestDist = 1e30f;
    for (std::size_t i = firstReaching(fromS); i + 1 < points_.size(); ++i) {
        if (distance_[i] > fromS + window)
            break;
        const glm::vec2 a = flat(points_[i]), b = flat(points_[i + 1]);
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        float t = len2 > 0.0f ? glm::dot(q - a, ab) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        // The clamp to fromS can move s off the nearest point of the segment, so the distance is
        // measured again at s.
        const float s = std::max(fromS, distance_[i] + t * (distance_[i + 1] - distance_[i]));
        const float d = glm::length(flat(pointAt(s)) - q);
        // On a tie the earlier place wins.
        if (d < bestDist) {
            bestDist = d;
            best = s;
        }
    }
    return best;
}

std::size_t Polyline::firstReaching(float s) const {
    // Starts at the second distance because a segment is judged by its end: with 0, 10, 25, s = 10
    // gives segment 0, where segmentAt gives 1.
    const auto reach = std::lower_bound(distance_.begin() + 1, distance_.end(), s);
    return static_cast<std::size_t>(reach - distance_.begin()) - 1;
}

std::pair<glm::vec2, glm::vec2> Polyline::boundsAlong(float fromS, float window) const {
    // Left inverted when no segment is visited, so a point tested against it counts as outside.
    glm::vec2 lo(1e30f), hi(-1e30f);
    if (empty())
        return {lo, hi};
    for (std::size_t i = firstReaching(fromS); i + 1 < points_.size(); ++i) {
        if (distance_[i] > fromS + window)
            break;
        for (const glm::vec3& p : {points_[i], points_[i + 1]}) {
            lo = glm::min(lo, flat(p));
            hi = glm::max(hi, flat(p));
        }
    }
    return {lo, hi};
}

float Polyline::turnAhead(float s, float ahead) const {
    if (empty())
        return 0.0f;
    const float h0 = headingDegrees(flat(directionAt(s)));
    float most = 0.0f;
    // Heading of every segment that starts within reach, against the heading at s.
    for (std::size_t i = segmentAt(std::clamp(s, 0.0f, length())); i + 1 < points_.size(); ++i) {
        if (distance_[i] > s + ahead)
            break;
        const float h = headingDegrees(flat(points_[i + 1]) - flat(points_[i]));
        // Wraps the difference into -180 to 180: from 170 to -170 is -340, plus 540 is 200, less
        // 180 is a 20 degree turn.
        float d = std::fmod(h - h0 + 540.0f, 360.0f) - 180.0f;
        most = std::max(most, std::fabs(d));
    }
    return most;
}

}  // namespace dd::autopilot
