#pragma once
// The town's one road model: directed lanes (polylines with a speed limit), the turn paths
// through each junction, stop lines tied to light heads and give-way rules. The AI traffic
// drives it; the minimap, the autopilot and the level tool read it through the queries here.
//
// Lanes and junctions are named by index ("id"). A turn path is a lane with a junction; it
// conflicts with the other turn paths of its junction that cross it or merge into the same
// lane, and follows its siblings (turn paths leaving the same lane) as if they were one lane
// until they part.
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/traffic/footprint.h"
#include "platform/traffic/signal_program.h"

namespace dd::traffic {

/// What the end of a lane is: nothing, a signalised stop line or a give-way line.
enum class StopRule { None, Signal, GiveWay };

/// Which way a turn path goes through its junction (more than 30 degrees either way is a turn).
enum class TurnKind { Straight, Left, Right };

/// A lane as the scene gives it (ids are indices into the lists handed to LaneNetwork).
struct LaneDesc {
    std::string name;               ///< the lane object's path, for messages
    std::vector<glm::vec3> points;  ///< world metres, in driving order, at least 2
    float speedLimit = 13.9f;       ///< m/s
    std::vector<int> next;          ///< lanes a car may continue into
    int junction = -1;              ///< junction a turn path crosses; -1 for a road lane
    StopRule stop = StopRule::None;
    int lightHead = -1;  ///< the head a Signal stop line obeys (an index the signal source knows)
};

struct JunctionDesc {
    std::string name;
    glm::vec3 centre{0.0f};
    float radius = 12.0f;  ///< metres
    bool signalised = false;
};

struct Lane {
    int id = 0;
    std::string name;
    std::vector<glm::vec3> points;  ///< world metres (a two-point turn path is bent smooth)
    std::vector<float> distance;    ///< arc length at each point, metres
    float length = 0.0f;            ///< metres
    float speedLimit = 13.9f;       ///< m/s, lowered on a turn path to what its bend allows
    std::vector<int> next;
    std::vector<int> prev;
    int junction = -1;
    StopRule stop = StopRule::None;
    int lightHead = -1;
    std::vector<int> conflicts;  ///< turn paths of the same junction that cross or merge
    std::vector<int> closeBy;    ///< others passing within 5 m: too close for a long vehicle
    std::vector<int> siblings;   ///< turn paths leaving the same lane (this one excluded)
    TurnKind turn = TurnKind::Straight;  ///< a turn path's way through its junction
    /// A left turn path: the straight and right turn paths from the opposite approach that it
    /// crosses, whose traffic it gives way to.
    std::vector<int> givesWayTo;
};

struct Junction {
    int id = 0;
    std::string name;
    glm::vec3 centre{0.0f};
    float radius = 12.0f;
    bool signalised = false;
};

struct StopLine {
    int lane = 0;          ///< the lane that ends at it
    glm::vec3 position{};  ///< world metres (the lane's end)
    StopRule rule = StopRule::None;
};

/// A point on a lane.
struct LanePosition {
    int lane = -1;
    float s = 0.0f;         ///< metres along the lane
    float distance = 0.0f;  ///< metres from the asked point to the lane's centre line
};

/// The stretch of one lane whose centre line runs under a footprint.
struct LaneSpan {
    int lane = -1;
    float fromS = 0.0f, toS = 0.0f;  ///< metres along the lane where it enters and leaves
};

/// A drive over the network: the lanes in order, from a point on the first to one on the last.
struct Route {
    std::vector<int> lanes;
    float startS = 0.0f;  ///< metres along the first lane
    float endS = 0.0f;    ///< metres along the last lane
    float length = 0.0f;  ///< metres driven
    float time = 0.0f;    ///< seconds at the speed limits
};

class LaneNetwork {
  public:
    LaneNetwork() = default;
    /// Builds the network; `error` gets the first problem (a `next` out of range) and the
    /// network stays empty.
    LaneNetwork(std::vector<LaneDesc> lanes, std::vector<JunctionDesc> junctions,
                std::string* error = nullptr);

    const std::vector<Lane>& lanes() const { return lanes_; }
    const std::vector<Junction>& junctions() const { return junctions_; }
    const std::vector<StopLine>& stopLines() const { return stopLines_; }
    const Lane& lane(int id) const { return lanes_[static_cast<std::size_t>(id)]; }

    /// World point at arc length s (metres, clamped to the lane).
    glm::vec3 pointAt(int lane, float s) const;
    /// Unit tangent (driving direction) at arc length s.
    glm::vec3 directionAt(int lane, float s) const;
    /// The lane point nearest `position` within `maxDistance` metres; with a heading, only
    /// lanes running less than 90 degrees from it count.
    std::optional<LanePosition> nearest(glm::vec3 position, float maxDistance,
                                        std::optional<glm::vec3> heading = std::nullopt) const;
    /// Every lane whose centre line passes within `maxDistance` of `position`, with the
    /// nearest point of each (one entry per lane).
    std::vector<LanePosition> near(glm::vec3 position, float maxDistance) const;
    /// The same into `out` (cleared first), for callers that ask many times a step.
    void near(glm::vec3 position, float maxDistance, std::vector<LanePosition>& out) const;
    /// Every lane whose centre line passes under `box` widened by `side` metres to either side
    /// and `ends` metres past its front and rear, with the stretch that does (one per lane).
    std::vector<LaneSpan> under(const Footprint& box, float side, float ends) const;
    /// The quickest drive at the speed limits from the lane point nearest `from` to the one
    /// nearest `to` (each within 20 m), following `next` links; nullopt if there is none.
    std::optional<Route> route(glm::vec3 from, glm::vec3 to,
                               std::optional<glm::vec3> heading = std::nullopt) const;
    /// The signal at the end of a lane now: None unless its stop rule is Signal.
    Signal signalAt(int lane) const;
    /// Where signal states come from (the light heads): a function of the head index.
    void setSignalSource(std::function<Signal(int head)> source) { signals_ = std::move(source); }

  private:
    void bendTurnPaths();
    void measure(Lane& lane);
    void findConflicts();
    void buildGrid();
    template <class Fn>
    void forSegmentsNear(glm::vec3 p, float radius, Fn&& fn) const;

    std::vector<Lane> lanes_;
    std::vector<Junction> junctions_;
    std::vector<StopLine> stopLines_;
    std::function<Signal(int)> signals_;
    // A grid of cells over the xz plane listing the segments that touch them. Each entry
    // carries a copy of its segment's ends and arc lengths: every traffic step asks near() for
    // each vehicle, and the lane's own arrays are a pointer chase away.
    struct GridSegment {
        int lane;             // lane id
        glm::vec3 a;          // points[i] of the lane
        float length;         // distance[i + 1] - distance[i]
        glm::vec3 ab;         // points[i + 1] - points[i]
        float ab2, abLength;  // its dot with itself and its length, as near() works them out
        float s0;             // distance[i]
    };
    float cell_ = 16.0f;
    glm::vec2 gridMin_{0.0f};
    int gridW_ = 0, gridH_ = 0;
    std::vector<std::vector<GridSegment>> grid_;
};

/// A smooth turn from `from` (heading `fromDir`) to `to` (heading `toDir`): a cubic curve that
/// follows a circular arc where the headings allow, as `segments` + 1 points.
std::vector<glm::vec3> turnCurve(glm::vec3 from, glm::vec3 fromDir, glm::vec3 to, glm::vec3 toDir,
                                 int segments = 12);

}  // namespace dd::traffic
