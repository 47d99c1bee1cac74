/*
 * Builds a road network from lane and junction descriptions, then answers geometric and routing
 * questions about it. The constructor checks the input, links the lanes, bends and measures the
 * turn paths, compares those that share a junction and last files the segments in a ground grid;
 * each stage reads what earlier ones wrote. near() and under() read that grid through
 * forSegmentsNear(), nearest() picks from what near() finds, and route() searches the next links
 * between two nearest() results. Queries leave the lanes as built; signal states come from the
 * function set on the network.
 */
#include "platform/traffic/lane_network.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <queue>

namespace dd::traffic {
namespace {

constexpr float kLateralAccel = 2.0f;    // m/s² a car accepts through a bend
constexpr float kConflictGap = 3.0f;     // metres between turn paths below which they conflict
constexpr float kLongVehicleGap = 5.0f;  // the same for a bus, whose body cuts its corners
constexpr float kRouteSnap = 20.0f;      // metres from a route's ends to the network

// World z lands in the result's y, so 2D code below that says y means z, gridH_ included.
glm::vec2 xz(glm::vec3 v) {
    return {v.x, v.z};
}

// Closest point parameter of p on segment ab (0..1).
float closestT(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of no length has no direction to project on; 0 picks its start and avoids dividing
    // by zero.
    if (len2 <= 1e-12f)
        return 0.0f;
    return std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// Distance between segments ab and cd (sampled: exact enough for conflict tests at 0.25 m).
float segmentDistance(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    // For two segments at one height that do not cross, the shortest gap has an end point on at
    // least one side, so four end-to-segment distances find it.
    float best = std::numeric_limits<float>::max();
    const glm::vec3 pts[4] = {a, b, c, d};
    for (int i = 0; i < 2; ++i) {
        const glm::vec3 p = pts[i];
        best = std::min(best, glm::length(p - (c + (d - c) * closestT(p, c, d))));
    }
    for (int i = 2; i < 4; ++i) {
        const glm::vec3 p = pts[i];
        best = std::min(best, glm::length(p - (a + (b - a) * closestT(p, a, b))));
    }
    // Crossing segments (in the ground plane) touch.
    const glm::vec2 p = xz(a), r = xz(b) - xz(a), q = xz(c), s = xz(d) - xz(c);
    // Solves a + t·r = c + u·s in the ground plane. A den near zero means parallel segments, which
    // the end point distances already cover. Heights play no part, so a path passing above another
    // counts as touching it.
    const float den = r.x * s.y - r.y * s.x;
    if (std::abs(den) > 1e-9f) {
        const glm::vec2 qp = q - p;
        const float t = (qp.x * s.y - qp.y * s.x) / den;
        const float u = (qp.x * r.y - qp.y * r.x) / den;
        if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f)
            best = 0.0f;
    }
    return best;
}

// With fewer than two points on either side there is nothing to compare, and the result stays the
// largest float, far from any conflict.
float polylineDistance(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
        for (std::size_t j = 0; j + 1 < b.size(); ++j)
            best = std::min(best, segmentDistance(a[i], a[i + 1], b[j], b[j + 1]));
    return best;
}

// Radius of the circle through three points (infinite when they are in line).
float circumradius(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const float ab = glm::length(b - a), bc = glm::length(c - b), ca = glm::length(a - c);
    // This length is twice the triangle's area A, so R = abc / 4A becomes abc / (2 · area2). Sides
    // 3, 4 and 5 give area2 = 12 and R = 60 / 24 = 2.5.
    const float area2 = glm::length(glm::cross(b - a, c - a));
    if (area2 < 1e-6f)
        return std::numeric_limits<float>::infinity();
    return ab * bc * ca / (2.0f * area2);
}

}  // namespace

std::vector<glm::vec3> turnCurve(glm::vec3 from, glm::vec3 fromDir, glm::vec3 to, glm::vec3 toDir,
                                 int segments) {
    // Neither direction may be zero, as it cannot be normalised; bendTurnPaths() checks that
    // first. `segments` must be at least 1, since the loop divides by it.
    fromDir = glm::normalize(fromDir);
    toDir = glm::normalize(toDir);
    const float chord = glm::length(to - from);
    // Control arms of a cubic that matches a circular arc of the turned angle θ:
    // h = chord · (2/3) · tan(θ/4) / sin(θ/2), which tends to chord / 3 for a straight line.
    const float theta = std::acos(std::clamp(glm::dot(fromDir, toDir), -1.0f, 1.0f));
    // For a right angle the factor is 2/3 · 0.414 / 0.707 = 0.39, so a 14.14 m chord (radius 10 m)
    // gets arms of 5.52 m. Near zero the sine vanishes, hence the separate straight-line value.
    const float h = theta < 1e-3f
                        ? chord / 3.0f
                        : chord * (2.0f / 3.0f) * std::tan(theta / 4.0f) / std::sin(theta / 2.0f);
    const glm::vec3 c1 = from + fromDir * h, c2 = to - toDir * h;
    std::vector<glm::vec3> out;
    out.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float u = 1.0f - t;
        // At t = 0 and t = 1 a single term is left, so the curve keeps both end points and the
        // path still joins its neighbours.
        out.push_back(u * u * u * from + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 +
                      t * t * t * to);
    }
    return out;
}

LaneNetwork::LaneNetwork(std::vector<LaneDesc> lanes, std::vector<JunctionDesc> junctions,
                         std::string* error) {
    const int n = static_cast<int>(lanes.size());
    // All lanes are checked before anything is stored or moved, so a bad last lane cannot leave a
    // half-built network. Later stages index lanes through `next` without checking again.
    for (int i = 0; i < n; ++i) {
        LaneDesc& d = lanes[static_cast<std::size_t>(i)];
        for (int nx : d.next) {
            if (nx < 0 || nx >= n) {
                if (error)
                    *error = d.name + ": next lane " + std::to_string(nx) + " does not exist";
                return;
            }
        }
        // Two points guarantee one segment, which segmentEnd() and its callers rely on. A negative
        // junction passes, as it marks a road lane.
        if (d.points.size() < 2 || d.junction >= static_cast<int>(junctions.size())) {
            if (error)
                *error = d.name + ": needs two points and a known junction";
            return;
        }
    }
    for (int j = 0; j < static_cast<int>(junctions.size()); ++j) {
        JunctionDesc& d = junctions[static_cast<std::size_t>(j)];
        junctions_.push_back({j, std::move(d.name), d.centre, d.radius, d.signalised});
    }
    // Sized once: lane ids are positions in this vector, and findConflicts() holds pointers into
    // it while it runs.
    lanes_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        LaneDesc& d = lanes[static_cast<std::size_t>(i)];
        Lane& l = lanes_[static_cast<std::size_t>(i)];
        l.id = i;
        l.name = std::move(d.name);
        l.points = std::move(d.points);
        l.speedLimit = d.speedLimit;
        l.next = std::move(d.next);
        l.junction = d.junction;
        l.stop = d.stop;
        l.lightHead = d.lightHead;
    }
    // Lanes are visited in id order, so each prev list is ascending and two of them can be
    // compared directly.
    for (const Lane& l : lanes_)
        for (int nx : l.next)
            lanes_[static_cast<std::size_t>(nx)].prev.push_back(l.id);
    // The order matters from here on. Bending reads prev and changes points; measuring needs the
    // final points; findConflicts() calls directionAt(), which needs the arc lengths; the grid
    // copies points and arc lengths, so a later change to a lane would not reach it.
    bendTurnPaths();
    for (Lane& l : lanes_)
        measure(l);
    for (const Lane& l : lanes_)
        if (l.stop != StopRule::None)
            stopLines_.push_back({l.id, l.points.back(), l.stop});
    findConflicts();
    buildGrid();
}

void LaneNetwork::bendTurnPaths() {
    for (Lane& l : lanes_) {
        // A turn path given with more than two points keeps its own shape. Without a lane on both
        // sides there is no pair of headings to bend between.
        if (l.junction < 0 || l.points.size() != 2 || l.prev.empty() || l.next.empty())
            continue;
        // The first neighbour on each side sets the heading, even where several lanes lead in or
        // out.
        const Lane& in = lanes_[static_cast<std::size_t>(l.prev.front())];
        const Lane& out = lanes_[static_cast<std::size_t>(l.next.front())];
        if (in.points.size() < 2 || out.points.size() < 2)
            continue;
        const glm::vec3 inDir = in.points.back() - in.points[in.points.size() - 2];
        const glm::vec3 outDir = out.points[1] - out.points[0];
        if (glm::length(inDir) < 1e-4f || glm::length(outDir) < 1e-4f)
            continue;
        l.points = turnCurve(l.points.front(), inDir, l.points.back(), outDir);
    }
}

void LaneNetwork::measure(Lane& l) {
    l.distance.assign(l.points.size(), 0.0f);
    for (std::size_t i = 1; i < l.points.size(); ++i)
        l.distance[i] = l.distance[i - 1] + glm::length(l.points[i] - l.points[i - 1]);
    l.length = l.distance.back();
    // Road lanes keep the limit they were given, however they bend.
    if (l.junction < 0)
        return;
    float r = std::numeric_limits<float>::infinity();
    for (std::size_t i = 1; i + 1 < l.points.size(); ++i)
        r = std::min(r, circumradius(l.points[i - 1], l.points[i], l.points[i + 1]));
    // The tightest bend limits the whole path by v = sqrt(a · r): a radius of 8 m gives sqrt(2 ·
    // 8) = 4 m/s. The 2.5 m/s floor applies below a radius of 3.125 m, and the outer min keeps a
    // given limit that is lower still. A straight path has an infinite radius and is left alone.
    if (std::isfinite(r))
        l.speedLimit = std::min(l.speedLimit, std::max(2.5f, std::sqrt(kLateralAccel * r)));
}

void LaneNetwork::findConflicts() {
    // Which way each turn path goes: +x is to the right of +z.
    for (Lane& l : lanes_) {
        if (l.junction < 0 || l.points.size() < 2)
            continue;
        const glm::vec3 in = directionAt(l.id, 0.0f), out = directionAt(l.id, l.length);
        // Entering along +z and leaving along +x gives cross = 1 and a dot product of 0, so atan2
        // yields +90 degrees, a right turn.
        const float cross = in.z * out.x - in.x * out.z;  // positive: out is to the right
        const float angle = glm::degrees(std::atan2(cross, in.x * out.x + in.z * out.z));
        l.turn = angle > 30.0f    ? TurnKind::Right
                 : angle < -30.0f ? TurnKind::Left
                                  : TurnKind::Straight;
    }
    // The lanes of each junction, in the network's order: a lane meets only its own junction's
    // (a 12 x 12 town has some two thousand turn paths).
    std::map<int, std::vector<const Lane*>> byJunction;
    for (const Lane& l : lanes_)
        if (l.junction >= 0)
            byJunction[l.junction].push_back(&l);
    // This needs a second pass: the give-way test reads b.turn, and b may come later in the list
    // than a.
    for (Lane& a : lanes_) {
        if (a.junction < 0)
            continue;
        for (const Lane* other : byJunction[a.junction]) {
            const Lane& b = *other;
            if (b.id == a.id)
                continue;
            // Whole lists are compared, and two empty ones do not count as a shared source.
            const bool sameSource = !a.prev.empty() && !b.prev.empty() && a.prev == b.prev;
            const bool sameTarget = !a.next.empty() && a.next == b.next;
            if (sameSource && !sameTarget) {
                a.siblings.push_back(b.id);
                continue;
            }
            // Merging paths meet at their ends, so they count as touching without being measured.
            // That includes two paths sharing both source and target, which the test above does
            // not treat as siblings.
            const float gap = sameTarget ? 0.0f : polylineDistance(a.points, b.points);
            // A gap of 2 m goes to conflicts, 4 m to closeBy, 5 m or more to neither. No path
            // lands in both lists, so a check for a long vehicle has to read both.
            if (gap < kConflictGap)
                a.conflicts.push_back(b.id);
            else if (gap < kLongVehicleGap)
                a.closeBy.push_back(b.id);
            // A left turn gives way to what comes the other way: going straight on, or turning
            // right (into the lane the left turn would merge into, or across its path).
            const bool opposite =
                glm::dot(directionAt(a.id, 0.0f), directionAt(b.id, 0.0f)) < -0.7f;
            if (a.turn == TurnKind::Left && b.turn != TurnKind::Left && opposite &&
                gap < kConflictGap)
                a.givesWayTo.push_back(b.id);
        }
    }
}

void LaneNetwork::buildGrid() {
    if (lanes_.empty())
        return;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Lane& l : lanes_)
        for (glm::vec3 p : l.points) {
            lo = glm::min(lo, xz(p));
            hi = glm::max(hi, xz(p));
        }
    // The spare cell before the lowest point keeps cell coordinates positive, so the casts to int
    // round down. For x from 0 to 100 m, gridMin_.x is -16, the width is int(7.25) + 2 = 9, and x
    // = 100 falls in column 7.
    gridMin_ = lo - glm::vec2(cell_);
    gridW_ = static_cast<int>((hi.x - gridMin_.x) / cell_) + 2;
    gridH_ = static_cast<int>((hi.y - gridMin_.y) / cell_) + 2;
    grid_.assign(static_cast<std::size_t>(gridW_ * gridH_), {});
    for (const Lane& l : lanes_) {
        for (int i = 0; i + 1 < static_cast<int>(l.points.size()); ++i) {
            const glm::vec2 a = xz(l.points[static_cast<std::size_t>(i)]);
            const glm::vec2 b = xz(l.points[static_cast<std::size_t>(i) + 1]);
            const glm::vec2 mn = (glm::min(a, b) - gridMin_) / cell_;
            const glm::vec2 mx = (glm::max(a, b) - gridMin_) / cell_;
            const glm::vec3 from = l.points[static_cast<std::size_t>(i)];
            const glm::vec3 ab = l.points[static_cast<std::size_t>(i) + 1] - from;
            const float s0 = l.distance[static_cast<std::size_t>(i)];
            // The values must follow the member order of GridSegment. `length` is the difference
            // of two running sums while abLength is measured from ab, so rounding can set them
            // slightly apart.
            const GridSegment g{l.id,
                                from,
                                l.distance[static_cast<std::size_t>(i) + 1] - s0,
                                ab,
                                glm::dot(ab, ab),
                                glm::length(ab),
                                s0};
            // The segment is filed under the cells of its bounding rectangle: a slanting one also
            // lands in cells it does not touch, and one segment may sit in several.
            for (int y = static_cast<int>(mn.y); y <= static_cast<int>(mx.y); ++y)
                for (int x = static_cast<int>(mn.x); x <= static_cast<int>(mx.x); ++x)
                    grid_[static_cast<std::size_t>(y * gridW_ + x)].push_back(g);
        }
    }
}

// A coarse sieve over the cells under a square of half side `radius` round p, ignoring height. It
// may pass fn segments beyond the radius and the same segment more than once, so fn must test the
// distance itself and fold repeats together.
template <class Fn>
void LaneNetwork::forSegmentsNear(glm::vec3 p, float radius, Fn&& fn) const {
    if (grid_.empty())
        return;
    const glm::vec2 q = xz(p) - gridMin_;
    const int x0 = std::max(0, static_cast<int>((q.x - radius) / cell_));
    const int x1 = std::min(gridW_ - 1, static_cast<int>((q.x + radius) / cell_));
    const int y0 = std::max(0, static_cast<int>((q.y - radius) / cell_));
    const int y1 = std::min(gridH_ - 1, static_cast<int>((q.y + radius) / cell_));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            for (const GridSegment& g : grid_[static_cast<std::size_t>(y * gridW_ + x)])
                fn(g);
}

namespace {

// The end point of the segment of `l` that arc length `s` (clamped to the lane) falls on: the
// segment runs from points[i - 1] to points[i].
std::size_t segmentEnd(const Lane& l, float s) {
    // Finds the first point beyond s, then keeps the index within 1 and the last point. With
    // distances 0, 4, 10: s = 0 gives 1, s = 4 gives 2 (the segment starting there), and s = 10
    // runs off the end and is pulled back to 2.
    const auto it = std::upper_bound(l.distance.begin(), l.distance.end(), s);
    return std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - l.distance.begin(), 1)),
        l.points.size() - 1);
}

}  // namespace

glm::vec3 LaneNetwork::pointAt(int id, float s) const {
    const Lane& l = lane(id);
    s = std::clamp(s, 0.0f, l.length);
    const std::size_t i = segmentEnd(l, s);
    const float seg = l.distance[i] - l.distance[i - 1];
    // Repeated points make a segment of no length; t = 0 then returns its start and avoids 0 / 0.
    const float t = seg > 0.0f ? (s - l.distance[i - 1]) / seg : 0.0f;
    return l.points[i - 1] + (l.points[i] - l.points[i - 1]) * t;
}

glm::vec3 LaneNetwork::directionAt(int id, float s) const {
    const Lane& l = lane(id);
    s = std::clamp(s, 0.0f, l.length);
    const std::size_t i = segmentEnd(l, s);
    const glm::vec3 d = l.points[i] - l.points[i - 1];
    const float len = glm::length(d);
    // A segment of no length has no direction, so +z stands in and callers still get a unit
    // vector.
    return len > 0.0f ? d / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

std::vector<LanePosition> LaneNetwork::near(glm::vec3 position, float maxDistance) const {
    std::vector<LanePosition> out;
    near(position, maxDistance, out);
    return out;
}

void LaneNetwork::near(glm::vec3 position, float maxDistance,
                       std::vector<LanePosition>& out) const {
    // Clearing keeps the vector's storage, so a caller that reuses `out` saves allocations.
    out.clear();
    forSegmentsNear(position, maxDistance, [&](const GridSegment& g) {
        const int id = g.lane;
        const glm::vec3 a = g.a;
        // Farther from its start than its length and the reach (and a centimetre for rounding):
        // no point of the segment is near enough. Most of a junction's curve pieces end here.
        const float within = maxDistance + g.length + 0.01f;
        if (glm::dot(position - a, position - a) > within * within)
            return;
        // closestT() with the segment's own numbers worked out once.
        const float t =
            g.ab2 <= 1e-12f ? 0.0f : std::clamp(glm::dot(position - a, g.ab) / g.ab2, 0.0f, 1.0f);
        // Height counts here, unlike in the grid lookup, so a lane passing well overhead can be
        // out of reach.
        const float d = glm::length(position - (a + g.ab * t));
        if (d > maxDistance)
            return;
        const float s = g.s0 + g.abLength * t;
        // One entry per lane: a nearer segment replaces the earlier find, and a segment met again
        // in another cell changes nothing.
        for (LanePosition& p : out) {
            if (p.lane == id) {
                if (d < p.distance)
                    p = {id, s, d};
                return;
            }
        }
        out.push_back({id, s, d});
    });
}

std::vector<LaneSpan> LaneNetwork::under(const Footprint& box, float side, float ends) const {
    std::vector<LaneSpan> out;
    const glm::vec2 centre = box.centre;
    const glm::vec2 along = box.forward;
    const glm::vec2 across{along.y, -along.x};
    const float halfWidth = box.halfWidth + side;
    const float front = box.halfLength + ends, rear = -front;
    // Half the diagonal of the widened box, so the search square covers its corners whatever the
    // heading.
    const float radius = std::hypot(front, halfWidth);
    // The height passed is 0 because the lookup ignores it. Nothing below reads height either, so
    // a lane above or below the box counts as under it.
    forSegmentsNear(glm::vec3(centre.x, 0.0f, centre.y), radius, [&](const GridSegment& g) {
        // The segment in the box's own axes, clipped to the box's sides and ends.
        const glm::vec2 a = xz(g.a) - centre, d = xz(g.ab);
        const glm::vec2 p{glm::dot(a, across), glm::dot(a, along)};
        const glm::vec2 v{glm::dot(d, across), glm::dot(d, along)};
        float t0 = 0.0f, t1 = 1.0f;
        // Narrows t0..t1 to the part of the segment between lo and hi on one axis. From -6 at
        // speed 10 with limits ±2.5, ta = 0.35 and tb = 0.85. A segment parallel to the limits is
        // wholly in or wholly out.
        const auto clip = [&](float from, float speed, float lo, float hi) {
            if (std::fabs(speed) < 1e-9f)
                return from >= lo && from <= hi;
            float ta = (lo - from) / speed, tb = (hi - from) / speed;
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            return t0 <= t1;
        };
        if (!clip(p.x, v.x, -halfWidth, halfWidth) || !clip(p.y, v.y, rear, front))
            return;
        // Fractions become arc length: 0.35 to 0.85 of a 10 m segment starting at s0 = 20 is the
        // stretch 23.5 to 28.5.
        const float from = g.s0 + g.length * t0, to = g.s0 + g.length * t1;
        for (LaneSpan& span : out) {
            if (span.lane == g.lane) {
                // The spans are joined into one, so a lane that leaves the box and comes back also
                // covers the stretch between.
                span.fromS = std::min(span.fromS, from);
                span.toS = std::max(span.toS, to);
                return;
            }
        }
        out.push_back({g.lane, from, to});
    });
    return out;
}

std::optional<LanePosition> LaneNetwork::nearest(glm::vec3 position, float maxDistance,
                                                 std::optional<glm::vec3> heading) const {
    std::optional<LanePosition> best;
    for (const LanePosition& p : near(position, maxDistance)) {
        // The direction is tested just at the lane's nearest point. The sign alone matters, so the
        // heading need not be a unit vector.
        if (heading && glm::dot(directionAt(p.lane, p.s), *heading) <= 0.0f)
            continue;
        if (!best || p.distance < best->distance)
            best = p;
    }
    return best;
}

std::optional<Route> LaneNetwork::route(glm::vec3 from, glm::vec3 to,
                                        std::optional<glm::vec3> heading) const {
    // The heading limits the start alone; the destination may lie on a lane running any way.
    const auto a = nearest(from, kRouteSnap, heading);
    const auto b = nearest(to, kRouteSnap);
    if (!a || !b)
        return std::nullopt;
    auto laneTime = [&](int id, float s0, float s1) {
        return std::max(0.0f, s1 - s0) / std::max(lane(id).speedLimit, 0.1f);
    };
    Route r;
    r.startS = a->s;
    r.endS = b->s;
    // A target behind the start on the same lane fails this test and needs a loop back, which the
    // search below can find.
    if (a->lane == b->lane && b->s >= a->s) {
        r.lanes = {a->lane};
        r.length = b->s - a->s;
        r.time = laneTime(a->lane, a->s, b->s);
        return r;
    }
    // Dijkstra over lanes; a lane's cost is the time to drive it whole (the first from startS).
    const std::size_t n = lanes_.size();
    // cost holds the time to reach the end of a lane. The start lane gets no entry at first, so a
    // route may come back to it as its last lane.
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    std::vector<int> from_(n, -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    const float first = laneTime(a->lane, a->s, lane(a->lane).length);
    for (int nx : lane(a->lane).next) {
        const float c = first + laneTime(nx, 0.0f, lane(nx).length);
        if (c < cost[static_cast<std::size_t>(nx)]) {
            cost[static_cast<std::size_t>(nx)] = c;
            from_[static_cast<std::size_t>(nx)] = a->lane;
            open.push({c, nx});
        }
    }
    while (!open.empty()) {
        const auto [c, id] = open.top();
        open.pop();
        // A lane is pushed again when a cheaper way is found, and its older entries are dropped
        // here. The target is not driven past, as its own cost is settled on being entered.
        if (c > cost[static_cast<std::size_t>(id)] || id == b->lane)
            continue;
        for (int nx : lane(id).next) {
            const float cn = c + laneTime(nx, 0.0f, lane(nx).length);
            if (cn < cost[static_cast<std::size_t>(nx)]) {
                cost[static_cast<std::size_t>(nx)] = cn;
                from_[static_cast<std::size_t>(nx)] = id;
                open.push({cn, nx});
            }
        }
    }
    if (from_[static_cast<std::size_t>(b->lane)] < 0)
        return std::nullopt;
    // Back from the last lane to the first (which may be the same lane, for a loop).
    int id = b->lane;
    r.lanes.push_back(id);
    // One step back is taken before the first test; otherwise a loop ending on its starting lane
    // would stop at once.
    for (id = from_[static_cast<std::size_t>(id)]; id != a->lane;
         id = from_[static_cast<std::size_t>(id)])
        r.lanes.push_back(id);
    r.lanes.push_back(a->lane);
    std::reverse(r.lanes.begin(), r.lanes.end());
    // The rest of the first lane plus the used part of the last; the loop adds the lanes between.
    // Leaving a 100 m lane at 70 and returning to 20 over a 50 m lane gives 30 + 20 + 50 = 100 m.
    r.length = lane(a->lane).length - a->s + b->s;
    for (std::size_t i = 1; i + 1 < r.lanes.size(); ++i)
        r.length += lane(r.lanes[i]).length;
    // The cost counts the last lane whole, so the undriven tail comes off: ending at 40 on a 60 m
    // lane at 10 m/s takes 2 s away.
    r.time =
        cost[static_cast<std::size_t>(b->lane)] - laneTime(b->lane, b->s, lane(b->lane).length);
    return r;
}

Signal LaneNetwork::signalAt(int id) const {
    const Lane& l = lane(id);
    // A signalised lane also reads None while it has no head or no source is set. The source is
    // asked on each call and nothing is stored.
    if (l.stop != StopRule::Signal || l.lightHead < 0 || !signals_)
        return Signal::None;
    return signals_(l.lightHead);
}

}  // namespace dd::traffic
