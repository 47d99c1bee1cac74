/*
 * Reads the JSON plan of a town into a Plan, rejecting it at the first rule it breaks, and answers
 * questions of place and route about the result. loadPlan runs the readers in a fixed order,
 * because each leans on what earlier ones stored: junctions need the grid size, bays need
 * junctions, lots and levels need bays. The readers report trouble by throwing Fail, which
 * loadPlan turns into an error text and an empty result. Junctions sit on a regular grid, and
 * roads are not stored but follow from neighbouring junctions. A RoadPlace is a directed spot, so
 * swapping its two junctions moves it to the other side of the road. routeOf builds on these to
 * measure what a level asks of the driver.
 */
#include "tools/town/plan.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/scene/scene_loader.h"
#include "tools/town/plan_check.h"

namespace town {

namespace {

constexpr float kBayLength = 16.0f;  // one bay and the gap to the next, metres

using Fail = PlanError;

// Returns a reference into `j`, not a copy, so the parsed document must outlive the result. The
// object test comes first so that a wrong type gets a message naming the place.
const nlohmann::json& need(const nlohmann::json& j, const char* key, const std::string& where) {
    if (!j.is_object())
        throw Fail{where + ": must be an object"};
    if (!j.contains(key))
        throw Fail{where + ": missing \"" + key + "\""};
    return j.at(key);
}

// Needs the grid size, the street widths and the junctions in `plan` already, since both the road
// test and the spot beside it are worked out from them. `at` counts metres from the centre of the
// first junction toward the second.
RoadPlace readPlace(const Plan& plan, const nlohmann::json& j, const std::string& where) {
    const auto& road = need(j, "road", where);
    if (!road.is_array() || road.size() != 2)
        throw Fail{where + ": \"road\" must be two junction names"};
    RoadPlace p{nameValue(road[0], where + ": \"road\" [0]"), nameValue(road[1], where + ": \"road\" [1]"),
                numberEntry(j, "at", where, 0.0, plan.spacing)};
    // Must come before bayCentre below, which looks both junctions up without testing for null.
    if (!plan.joined(p.from, p.to))
        throw Fail{where + ": no road from " + p.from + " to " + p.to};
    if (p.at < 0.0f || p.at > plan.spacing)
        throw Fail{where + ": \"at\" must lie on the road (0 to the junction spacing)"};
    // The spot beside it is on the road's right: that must be a block of the town.
    const glm::vec3 spot = plan.bayCentre(p);
    const float edge = (std::max(plan.columns, plan.rows) - 1) * plan.spacing;
    // On the south edge, J00 to J10 heads +x and has its right at -z, outside the town, so it is
    // refused; J10 to J00 has its right at +z and passes.
    if (spot.x < 0.0f || spot.z < 0.0f || spot.x > (plan.columns - 1) * plan.spacing ||
        spot.z > (plan.rows - 1) * plan.spacing || edge <= 0.0f)
        throw Fail{where + ": the right of the road from " + p.from + " to " + p.to +
                   " is outside the town"};
    return p;
}

JunctionKind kindOf(char c, const std::string& where) {
    switch (c) {
        case 'L': return JunctionKind::Signal;
        case '+': return JunctionKind::Plain;
        case 'T': return JunctionKind::Tee;
        case 'B': return JunctionKind::Bend;
        default: throw Fail{where + ": unknown junction kind '" + std::string(1, c) + "'"};
    }
}

}  // namespace

// Rows grow toward +z and columns toward +x, the same convention that Plan::arms uses to name a
// neighbour.
glm::vec3 armDirection(Arm arm) {
    switch (arm) {
        case Arm::South: return {0, 0, -1};
        case Arm::North: return {0, 0, 1};
        case Arm::East: return {1, 0, 0};
        case Arm::West: return {-1, 0, 0};
    }
    return {0, 0, 1};
}

// Column 3, row 4 gives "34" and column 12, row 3 gives "12_3". Without the separator, 1 and 11
// would read the same as 11 and 1, and junction names must stay unique.
std::string gridId(int column, int row) {
    if (column < 10 && row < 10)
        return std::to_string(column) + std::to_string(row);
    return std::to_string(column) + "_" + std::to_string(row);
}

// A linear search that gives null for an unknown name. The pointer leads into the `junctions`
// vector, so resizing that vector invalidates it.
const Junction* Plan::junction(const std::string& name) const {
    for (const auto& j : junctions)
        if (j.name == name)
            return &j;
    return nullptr;
}

// Null beyond the edge of the grid, which is how the callers find out that no road leads that way.
// Junctions are stored row by row from the south: with 4 columns, column 1 of row 2 is index 9.
const Junction* Plan::at(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows)
        return nullptr;
    return &junctions[static_cast<std::size_t>(row * columns + column)];
}

// The arms follow from the position in the grid alone: in a town at least two junctions wide and
// deep, a corner has 2, an edge 3 and an inner junction 4.
std::vector<Arm> Plan::arms(const Junction& j) const {
    std::vector<Arm> out;
    if (at(j.column, j.row - 1))
        out.push_back(Arm::South);
    if (at(j.column, j.row + 1))
        out.push_back(Arm::North);
    if (at(j.column + 1, j.row))
        out.push_back(Arm::East);
    if (at(j.column - 1, j.row))
        out.push_back(Arm::West);
    return out;
}

// True when the two are exactly one grid step apart. A junction with itself gives 0 and a diagonal
// pair gives 2, so both fail, as does an unknown name.
bool Plan::joined(const std::string& a, const std::string& b) const {
    const Junction* ja = junction(a);
    const Junction* jb = junction(b);
    return ja && jb && std::abs(ja->column - jb->column) + std::abs(ja->row - jb->row) == 1;
}

// Looks only east and north from each junction, so that a road is listed once and not again from
// its other end. A 2 by 2 grid gives 4 roads.
std::vector<std::pair<const Junction*, const Junction*>> Plan::roads() const {
    std::vector<std::pair<const Junction*, const Junction*>> out;
    for (const auto& j : junctions) {
        if (const Junction* e = at(j.column + 1, j.row))
            out.emplace_back(&j, e);
        if (const Junction* n = at(j.column, j.row + 1))
            out.emplace_back(&j, n);
    }
    return out;
}

// Both names must be different junctions of the plan: the lookups are not tested for null, and a
// zero vector cannot be normalised.
glm::vec3 Plan::direction(const RoadPlace& p) const {
    return glm::normalize(junction(p.to)->centre - junction(p.from)->centre);
}

namespace {
// The right-hand side of a driving direction on the ground (+x is right when facing +z).
glm::vec3 rightOf(glm::vec3 d) { return {d.z, 0.0f, -d.x}; }
}  // namespace

// Half a lane to the right of the centre line, on the side the vehicle drives, at the height of
// the junction centres.
glm::vec3 Plan::lanePoint(const RoadPlace& p) const {
    const glm::vec3 d = direction(p);
    return junction(p.from)->centre + d * p.at + rightOf(d) * (lane * 0.5f);
}

// Uses the same right-hand side as lanePoint but goes on past the sidewalk, and is lifted to kerb
// height because the bay lies on the lot and not on the road.
glm::vec3 Plan::bayCentre(const RoadPlace& p) const {
    const glm::vec3 d = direction(p);
    glm::vec3 c = junction(p.from)->centre + d * p.at + rightOf(d) * (halfRoad() + sidewalk + 3.0f);
    c.y = kerb;
    return c;
}

// Starts from a copy of the bays and adds StartN and, for levels of two legs, WaitingN, with N
// counting from 1. A bay that already has such a name is replaced in the result.
std::map<std::string, RoadPlace> Plan::spots() const {
    std::map<std::string, RoadPlace> out = bays;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        out["Start" + std::to_string(k + 1)] = levels[k].start;
        if (levels[k].legs.size() > 1)
            out["Waiting" + std::to_string(k + 1)] = waitingPlace(*this, levels[k]);
    }
    // Levels that share a start share its spot.
    for (auto it = out.begin(); it != out.end();) {
        // An entry goes when an earlier one lies on the same road in the same direction less than
        // 1 m away, bays included. Earlier means in name order, so if levels 2 and 10 share a
        // start, "Start10" stays and "Start2" is missing from the result.
        bool seen = false;
        for (auto other = out.begin(); other != it; ++other)
            seen |= other->second.from == it->second.from && other->second.to == it->second.to &&
                    std::abs(other->second.at - it->second.at) < 1.0f;
        it = seen ? out.erase(it) : std::next(it);
    }
    return out;
}

// Degrees about y measured from +z toward +x: +z gives 0, +x gives 90, and -x gives -90, which
// becomes 270.
float Plan::yawOf(glm::vec3 d) {
    float yaw = glm::degrees(std::atan2(d.x, d.z));
    if (yaw < 0.0f)
        yaw += 360.0f;
    return std::round(yaw * 1000.0f) / 1000.0f;
}

// Expects unit vectors on the ground. The limit of 0.7 is close to the cosine of 45 degrees, so a
// direction slightly askew, as from a lane point to a junction centre, still counts as straight.
// Going +z and leaving by +x gives a dot of 0 and a cross of 1, a right turn.
Turn turnBetween(glm::vec3 in, glm::vec3 out) {
    const float dot = glm::dot(in, out);
    const float cross = in.z * out.x - in.x * out.z;  // > 0: out lies to the right of in
    if (dot > 0.7f)
        return Turn::Straight;
    if (dot < -0.7f)
        return Turn::Back;
    return cross > 0.0f ? Turn::Right : Turn::Left;
}

float LevelRoute::length() const {
    float s = 0;
    for (const auto& l : legs)
        s += l.length;
    return s;
}
int LevelRoute::junctions() const {
    int n = 0;
    for (const auto& l : legs)
        n += l.junctions;
    return n;
}
int LevelRoute::turns() const {
    int n = 0;
    for (const auto& l : legs)
        n += l.turns;
    return n;
}
int LevelRoute::lights() const {
    int n = 0;
    for (const auto& l : legs)
        n += l.lights;
    return n;
}
// Seconds for the whole level: driving time plus 15 for a light, 4 for a turn and 10 for a
// hand-over. 1000 m at 36 km/h with 2 lights, 3 turns and 2 legs gives 100 + 30 + 12 + 10 = 152.
// The speed must be above zero.
float LevelRoute::estimate(float speedKmh) const {
    // Without the test for no legs, the unsigned size minus one would wrap to a huge number.
    const float handOvers = legs.empty() ? 0.0f : static_cast<float>(legs.size() - 1);
    return length() / (speedKmh / 3.6f) + 15.0f * static_cast<float>(lights()) +
           4.0f * static_cast<float>(turns()) + 10.0f * handOvers;
}

// One bay length further along the road of the first leg's bay, in the same direction: a bay at 30
// m gives 46 m. The level needs at least one leg whose bay exists, and the result is not checked
// here against the length of the road.
RoadPlace waitingPlace(const Plan& plan, const Level& level) {
    const RoadPlace& bay = plan.bays.at(level.legs.front().to);
    return {bay.from, bay.to, bay.at + kBayLength};
}

// Expects a level that passed readLevels, as junction and bay names are looked up without a test.
// Distances are straight lines from lane point through junction centres to lane point.
LevelRoute routeOf(const Plan& plan, const Level& level) {
    LevelRoute route;
    RoadPlace from = level.start;
    for (std::size_t k = 0; k < level.legs.size(); ++k) {
        const Leg& leg = level.legs[k];
        // The second leg begins where the other vehicle waits, not where the first one stopped.
        // waitingPlace looks at the first leg's bay, which is the previous one because a level has
        // two legs at most.
        if (k > 0)
            from = waitingPlace(plan, level);
        LegRoute r;
        r.points.push_back(plan.lanePoint(from));
        for (const auto& name : leg.via)
            r.points.push_back(plan.junction(name)->centre);
        r.points.push_back(plan.lanePoint(plan.bays.at(leg.to)));
        for (std::size_t i = 1; i < r.points.size(); ++i)
            r.length += glm::distance(r.points[i - 1], r.points[i]);
        // The start comes before the junctions in `points`, so via[i] is points[i + 1], with the
        // point before it at i and the one after at i + 2. The bay's point at the end keeps i + 2
        // in range for the last junction.
        for (std::size_t i = 0; i < leg.via.size(); ++i) {
            const Junction& j = *plan.junction(leg.via[i]);
            const glm::vec3 in = glm::normalize(r.points[i + 1] - r.points[i]);
            const glm::vec3 out = glm::normalize(r.points[i + 2] - r.points[i + 1]);
            if (turnBetween(in, out) != Turn::Straight)
                ++r.turns;
            // A bend offers no choice of road, so it is not counted as a junction, though it still
            // counts as a turn above.
            if (j.kind != JunctionKind::Bend)
                ++r.junctions;
            if (j.kind == JunctionKind::Signal)
                ++r.lights;
        }
        route.legs.push_back(std::move(r));
    }
    return route;
}

namespace {

// "grid" and "road": the size of the town and of its streets.
void readDimensions(const nlohmann::json& j, const std::string& file, Plan& plan) {
    const auto& grid = need(j, "grid", file);
    plan.columns = wholeEntry(grid, "columns", file + ": grid", limits::kMinGrid, limits::kMaxGrid);
    plan.rows = wholeEntry(grid, "rows", file + ": grid", limits::kMinGrid, limits::kMaxGrid);
    plan.spacing = numberEntry(grid, "spacing", file + ": grid", limits::kMinSpacing, limits::kMaxSpacing);
    const auto& road = need(j, "road", file);
    plan.lane = numberEntry(road, "lane", file + ": road", limits::kMinLane, limits::kMaxLane);
    plan.sidewalk = numberEntry(road, "sidewalk", file + ": road", limits::kMinSidewalk, limits::kMaxSidewalk);
    plan.kerb = numberEntry(road, "kerb", file + ": road", limits::kMinKerb, limits::kMaxKerb);
}

// "junctions": one line of kinds per grid row, the north row first; each kind must fit the
// number of roads that meet there.
void readJunctions(const nlohmann::json& j, const std::string& file, Plan& plan) {
    const auto& rows = need(j, "junctions", file);
    if (!rows.is_array() || static_cast<int>(rows.size()) != plan.rows)
        throw Fail{file + ": \"junctions\" needs one line per grid row"};
    // Plan::at indexes this vector by rows and columns, so it must have its full size before
    // anything asks for neighbours.
    plan.junctions.resize(static_cast<std::size_t>(plan.rows * plan.columns));
    for (int line = 0; line < plan.rows; ++line) {
        const int row = plan.rows - 1 - line;  // the north row is written first
        const std::string where = file + ": junctions line " + std::to_string(line + 1);
        const auto& text = rows[static_cast<std::size_t>(line)];
        // The length is limited before spaces are dropped, with room for some spacing between the
        // kinds.
        if (!text.is_string() || text.get<std::string>().size() > 4 * limits::kMaxGrid)
            throw Fail{where + ": must be a line of junction kinds"};
        std::string kinds;
        for (char c : text.get<std::string>())
            if (c != ' ')
                kinds += c;
        if (static_cast<int>(kinds.size()) != plan.columns)
            throw Fail{where + ": needs one kind per grid column"};
        for (int c = 0; c < plan.columns; ++c) {
            Junction& jn = plan.junctions[static_cast<std::size_t>(row * plan.columns + c)];
            jn.name = "J" + gridId(c, row);
            jn.column = c;
            jn.row = row;
            jn.kind = kindOf(kinds[static_cast<std::size_t>(c)], where);
            jn.centre = {c * plan.spacing, 0.0f, row * plan.spacing};
        }
    }
    for (const auto& jn : plan.junctions) {
        // Corners must be B, edges T and inner junctions L or +, so a 3 by 3 town can read BTB,
        // T+T, BTB. A grid one junction wide fails here, since its ends have fewer than two roads.
        const std::size_t arms = plan.arms(jn).size();
        const bool fits = (jn.kind == JunctionKind::Bend && arms == 2) ||
                          (jn.kind == JunctionKind::Tee && arms == 3) ||
                          ((jn.kind == JunctionKind::Signal || jn.kind == JunctionKind::Plain) &&
                           arms == 4);
        if (!fits)
            throw Fail{file + ": junction " + jn.name + " has " + std::to_string(arms) +
                       " roads, which its kind does not fit"};
    }
}

// "traffic" and "signals": whether AI cars drive, and the light phases with each
// signalised junction's offset.
void readTrafficAndSignals(const nlohmann::json& j, const std::string& file, Plan& plan) {
    // `contains` must be asked first, since indexing a const JSON object with a missing key is
    // undefined.
    if (j.contains("traffic") && !j["traffic"].is_boolean())
        throw Fail{file + ": \"traffic\" must be true or false"};
    plan.traffic = j.value("traffic", false);
    const auto& signals = need(j, "signals", file);
    const Signals defaults;
    const std::string lights = file + ": signals";
    plan.signals.green = numberEntry(signals, "green", lights, limits::kMinGreen, limits::kMaxPhase, &defaults.green);
    plan.signals.amber = numberEntry(signals, "amber", lights, 0.0, limits::kMaxPhase, &defaults.amber);
    plan.signals.allRed = numberEntry(signals, "allRed", lights, 0.0, limits::kMaxPhase, &defaults.allRed);
    // Offsets are optional, and a junction not listed keeps the offset it was created with.
    if (signals.contains("offsets")) {
        const auto& offsets = signals.at("offsets");
        if (!offsets.is_object())
            throw Fail{lights + ": \"offsets\" must be an object of junction name to seconds"};
        for (const auto& item : offsets.items()) {
            const std::string name = item.key();  // a lambda cannot capture a binding (clang)
            const auto& value = item.value();
            auto it = std::find_if(plan.junctions.begin(), plan.junctions.end(),
                                   [&](const Junction& x) { return x.name == name; });
            // The end test stands first so that the kind is read only from a junction that was
            // found.
            if (it == plan.junctions.end() || it->kind != JunctionKind::Signal)
                throw Fail{file + ": signal offset for " + name +
                           ", which is not a signalised junction"};
            it->signalOffset = numberValue(value, lights + ": offset for " + name, 0.0, limits::kMaxOffset);
        }
    }
}

// Needs the junctions, which readPlace uses to check the road. Lots and levels then refer to bays
// by these names.
void readBays(const nlohmann::json& j, const std::string& file, Plan& plan) {
    const auto& bays = need(j, "bays", file);
    if (!bays.is_object() || bays.size() > limits::kMaxEntries)
        throw Fail{file + ": \"bays\" must be an object of at most " + std::to_string(limits::kMaxEntries) +
                   " bay names to places"};
    for (const auto& [name, place] : bays.items())
        plan.bays[nameValue(name, file + ": bay name")] = readPlace(plan, place, file + ": bay " + name);
}

// "lots": what covers a block, and the landmark, sign and bay it has.
void readLots(const nlohmann::json& j, const std::string& file, Plan& plan) {
    std::size_t lotNumber = 0;
    for (const auto& l : listValue(need(j, "lots", file), file + ": \"lots\"", limits::kMaxEntries)) {
        Lot lot;
        // Messages go by the entry's number until its block is known, and by the block's
        // coordinates after that.
        const std::string entry = file + ": lot " + std::to_string(++lotNumber);
        const auto& block = need(l, "block", entry);
        if (!block.is_array() || block.size() != 2)
            throw Fail{entry + ": \"block\" must be [column, row]"};
        lot.column = wholeValue(block[0], entry + ": the block's column", 0, limits::kMaxGrid);
        lot.row = wholeValue(block[1], entry + ": the block's row", 0, limits::kMaxGrid);
        const std::string where = file + ": lot [" + std::to_string(lot.column) + ", " +
                                  std::to_string(lot.row) + "]";
        // Blocks lie between junctions, so there is one fewer each way: 5 junction columns leave
        // block columns 0 to 3.
        if (lot.column < 0 || lot.row < 0 || lot.column >= plan.columns - 1 ||
            lot.row >= plan.rows - 1)
            throw Fail{where + ": no such block"};
        lot.kind = textEntry(l, "kind", where, limits::kMaxName, "grass");
        if (lot.kind != "grass" && lot.kind != "concrete" && lot.kind != "asphalt" && lot.kind != "gravel")
            throw Fail{where + ": \"kind\" must be grass, concrete, asphalt or gravel"};
        lot.landmark = nameEntry(l, "landmark", where, true);
        lot.sign = textEntry(l, "sign", where, limits::kMaxSign, "");
        lot.bay = nameEntry(l, "bay", where, true);
        // An empty name means a lot without a bay, so only a given name is looked up.
        if (!lot.bay.empty() && !plan.bays.count(lot.bay))
            throw Fail{where + ": unknown bay " + lot.bay};
        plan.lots.push_back(lot);
    }
}

// One leg of a level: it drives on from `at` along joined roads to the road of its bay.
Leg readLeg(const nlohmann::json& lg, const std::string& where, const std::string& at, const Plan& plan) {
    Leg leg;
    for (const auto& name : listValue(need(lg, "via", where), where + ": \"via\"", limits::kMaxEntries))
        leg.via.push_back(nameValue(name, where + ": a junction of \"via\""));
    leg.to = nameEntry(lg, "to", where, false);
    if (!plan.bays.count(leg.to))
        throw Fail{where + ": unknown bay " + leg.to};
    // The empty test guards front() here and back() further down.
    if (leg.via.empty() || leg.via.front() != at)
        throw Fail{where + ": a leg must drive on to " + at + " first"};
    for (std::size_t i = 1; i < leg.via.size(); ++i)
        if (!plan.joined(leg.via[i - 1], leg.via[i]))
            throw Fail{where + ": no road from " + leg.via[i - 1] + " to " +
                       leg.via[i]};
    // The last junction must be the one the bay's road starts from, so that the vehicle arrives
    // with the bay on its right. A bay on the road from J12 to J13 needs a `via` ending in J12.
    if (leg.via.back() != plan.bays.at(leg.to).from)
        throw Fail{where + ": bay " + leg.to + " lies on a road that does not leave " +
                   leg.via.back()};
    return leg;
}

// "levels": the ten career levels, each a start and one leg, or two when it hands over.
void readLevels(const nlohmann::json& j, const std::string& file, Plan& plan) {
    int number = 0;
    for (const auto& l : listValue(need(j, "levels", file), file + ": \"levels\"", 10)) {
        ++number;
        const std::string where = file + ": level " + std::to_string(number);
        Level level;
        level.start = readPlace(plan, need(l, "start", where), where + " start");
        std::string at = level.start.to;  // the junction the vehicle drives toward
        for (const auto& lg : listValue(need(l, "legs", where), where + ": \"legs\"", 2)) {
            // The second vehicle waits further along the first bay's road, facing the same way, so
            // it drives toward the junction at that road's far end.
            if (!level.legs.empty())
                at = plan.bays.at(level.legs.back().to).to;
            level.legs.push_back(readLeg(lg, where, at, plan));
        }
        plan.levels.push_back(std::move(level));
    }
    // Must precede the loop below, which indexes ten levels without a bounds check.
    if (plan.levels.size() != 10)
        throw Fail{file + ": the career needs ten levels"};
    for (std::size_t k = 0; k < 10; ++k) {
        // A nonzero entry for the level, counted from 0, marks a hand-over and demands a second
        // leg.
        const bool handOver = kIncomingVehicle[k] != 0;
        if (plan.levels[k].legs.size() != (handOver ? 2u : 1u))
            throw Fail{file + ": level " + std::to_string(k + 1) + " needs " +
                       (handOver ? "two legs (it hands over)" : "one leg")};
    }
}

}  // namespace

// On failure the result is empty and `error` holds the reason; a half-read plan is not handed out.
std::optional<Plan> loadPlan(const std::string& file, std::string& error) {
    const auto parsed = dd::SceneLoader::parseFile(file, error);
    if (!parsed)
        return std::nullopt;
    const nlohmann::json& j = *parsed;
    Plan plan;
    try {
        readDimensions(j, file, plan);
        readJunctions(j, file, plan);
        readTrafficAndSignals(j, file, plan);
        readBays(j, file, plan);
        readLots(j, file, plan);
        readLevels(j, file, plan);
        // Comes last because it is given the plan with all its parts filled in.
        checkWholePlan(plan, file);
    } catch (const Fail& f) {
        error = f.what;
        // JSON errors that the readers do not word themselves, such as a value of the wrong type,
        // are caught below and given the file's name.
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        error = file + ": " + e.what();
        return std::nullopt;
    }
    return plan;
}

}  // namespace town
