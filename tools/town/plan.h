#pragma once
// The town plan (scenes/town_plan.json) read into plain data, and the one road model the
// generator and the level report both work from: junctions on a grid, two-lane roads between
// neighbours, places on roads, bays beside them and the level routes through the junctions.
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace town {

enum class JunctionKind { Signal, Plain, Tee, Bend };

/// A grid place's name: column and row digits ("40") while both are single digits, as every
/// name of the shipped town is, else the two numbers apart ("11_1"), so no two places share one.
std::string gridId(int column, int row);

struct Junction {
    std::string name;  ///< "J" + gridId(column, row)
    int column = 0, row = 0;
    JunctionKind kind = JunctionKind::Plain;
    glm::vec3 centre{0.0f};
    float signalOffset = 0.0f;  ///< seconds into its light cycle at start (signalised only)
};

/// A place on a directed road: `at` metres from junction `from` toward `to`.
struct RoadPlace {
    std::string from, to;
    float at = 0.0f;
};

struct Lot {
    int column = 0, row = 0;  ///< the block's south-west junction
    std::string kind;         ///< grass, concrete, asphalt, gravel
    std::string landmark;     ///< "" for ordinary buildings
    std::string sign;         ///< the name on its sign
    std::string bay;          ///< the bay its landmark building faces
};

struct Leg {
    std::vector<std::string> via;  ///< junctions in driving order
    std::string to;                ///< bay name
};

struct Level {
    RoadPlace start;  ///< the level's truck waits in a marked spot beside this place
    std::vector<Leg> legs;
};

struct Signals {
    float green = 12, amber = 3, allRed = 2;
};

// The four arms of a junction by the direction they lead out of it. Arm numbers follow the
// turn-indicator rule: coming in from arm 1 (south) a right turn leaves by arm 3 (east) and a
// left turn by arm 4 (west); arm 2 (north) faces arm 1.
enum class Arm { South = 1, North = 2, East = 3, West = 4 };
glm::vec3 armDirection(Arm arm);  ///< unit vector from the junction out along the arm

struct Plan {
    int columns = 5, rows = 5;
    float spacing = 150.0f;
    float lane = 3.5f, sidewalk = 2.5f, kerb = 0.15f;
    /// Radius of every block's corner kerb, metres: a right turn's footprint, a bus's
    /// included, swings round it on the road.
    float kerbRadius = 10.0f;
    Signals signals;
    std::vector<Junction> junctions;
    std::vector<Lot> lots;
    std::map<std::string, RoadPlace> bays;
    std::vector<Level> levels;
    bool traffic = false;  ///< the scenes carry the traffic simulation

    float halfRoad() const { return lane; }  ///< centre line to kerb, metres
    const Junction* junction(const std::string& name) const;
    const Junction* at(int column, int row) const;
    /// The arms a junction has (roads leading out of it).
    std::vector<Arm> arms(const Junction& j) const;
    /// True if two junctions are joined by a road.
    bool joined(const std::string& a, const std::string& b) const;
    /// Every road once, as (west/south end, east/north end).
    std::vector<std::pair<const Junction*, const Junction*>> roads() const;

    /// The point in the right lane at a road place, and the driving direction there.
    glm::vec3 lanePoint(const RoadPlace& p) const;
    glm::vec3 direction(const RoadPlace& p) const;
    /// Centre of a bay: beside the road on its right, in the block, at lot height.
    glm::vec3 bayCentre(const RoadPlace& p) const;
    /// Every marked spot beside a road, by name: the bays, each level's start ("Start" + level)
    /// and the hand-over levels' waiting spots ("Waiting" + level).
    std::map<std::string, RoadPlace> spots() const;
    /// Heading in degrees (0 = +z, 90 = +x) of a direction on the ground.
    static float yawOf(glm::vec3 direction);
};

/// Reads a plan; on failure returns nullopt and sets `error` to a message naming the file and
/// the entry at fault.
std::optional<Plan> loadPlan(const std::string& file, std::string& error);

enum class Turn { Straight, Left, Right, Back };
/// Which way a driver turns going from direction `in` to direction `out` (on the ground).
Turn turnBetween(glm::vec3 in, glm::vec3 out);

/// One leg of a level measured on the road model.
struct LegRoute {
    std::vector<glm::vec3> points;  ///< start, junction centres, end (right lane)
    float length = 0.0f;            ///< metres
    int junctions = 0;              ///< junctions passed (bends not counted)
    int turns = 0;                  ///< left and right turns, bends included
    int lights = 0;                 ///< signalised junctions passed
};

struct LevelRoute {
    std::vector<LegRoute> legs;
    float length() const;
    int junctions() const;
    int turns() const;
    int lights() const;
    /// Careful drive time at `speedKmh`: the distance at that speed, 15 s for each light (the
    /// expected wait, the stop and the start), 4 s for each turn and 10 s for each hand-over.
    float estimate(float speedKmh) const;
};

/// The routes of every level (from its start spot, then each leg's junctions to its bay).
LevelRoute routeOf(const Plan& plan, const Level& level);
/// Where the vehicle of the second leg waits beside the first leg's bay: a place on the
/// same road, a bay length further on.
RoadPlace waitingPlace(const Plan& plan, const Level& level);

/// The time budgets of the ten career levels, seconds of game time.
inline constexpr float kBudget[10] = {200, 300, 400, 550, 650, 720, 740, 770, 800, 850};
/// The career vehicle of each level (1 truck loader, 2 car transporter, 3 fuel truck, 4 dumper)
/// and, for levels 7 to 10, the vehicle it hands over to (0 for none).
inline constexpr int kStartVehicle[10] = {3, 4, 1, 2, 3, 1, 3, 1, 4, 3};
inline constexpr int kIncomingVehicle[10] = {0, 0, 0, 0, 0, 0, 4, 2, 2, 1};

}  // namespace town
