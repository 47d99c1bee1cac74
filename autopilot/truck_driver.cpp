#include "autopilot/truck_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "gameplay/ui_manager.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "vehicle/speed_units.h"
#include "vehicle/steering_input.h"
#include "vehicle/vehicle_control.h"

namespace dd::autopilot {

namespace {

constexpr float kNoLimit = std::numeric_limits<float>::infinity();
constexpr float kSpeedUnits = dd::vehicle::kSpeedPerMetrePerSecond;

double tenths(double x) {
    return std::round(x * 10.0) / 10.0;
}

void note(Trace& trace, const std::string& what,
          nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    nlohmann::ordered_json e = {{"what", what}};
    e.update(fields);
    trace.event("autopilot", e);
}

std::string gearButton(int gear) {
    return gear == 0 ? "7" : std::to_string(gear);
}

/// Front-to-rear axle distance of the truck, from its wheels (5 m when it has no four).
float wheelbaseOf(const vehicle::VehicleControl& truck) {
    if (truck.wheels.size() < 4)
        return 5.0f;
    const float d = std::fabs(truck.wheels[0].startPos.z - truck.wheels[2].startPos.z);
    return d > 0.5f ? d : 5.0f;
}

}  // namespace

void TruckDriver::reset() {
    plan_ = {};
    s_ = 0.0f;
    pedals_ = {};
    nextShiftAt_ = 0.0;
    clutchForShift_ = false;
    lastIndicatorClick_ = -1.0;
    litSide_ = Turn::Straight;
    litSince_ = 0.0;
    stopIndex_ = 0;
    stopDecision_.reset();
    standingAtLight_ = false;
    yielding_ = false;
    waitingToPullOut_ = false;
    stats_ = {};
}

void TruckDriver::begin(Plan plan) {
    plan_ = std::move(plan);
    s_ = 0.0f;
    stopIndex_ = 0;
    stopDecision_.reset();
    standingAtLight_ = false;
    yielding_ = false;
    waitingToPullOut_ = false;
    clearSince_ = -1e9;
    note(hands_.engine().trace(), "route",
         {{"plan", plan_.description},
          {"length", tenths(plan_.line.length())},
          {"turns", plan_.turns.size()},
          {"stops", plan_.stops.size()},
          {"lanes", plan_.route}});
}

void TruckDriver::drive(vehicle::VehicleControl& truck, const gameplay::UIManager& hud,
                        const std::vector<RoadUser>& others, double now, double dt) {
    const Transform& t = truck.gameObject().transform();
    const glm::vec3 position = t.position();
    const glm::vec3 forward = t.forward();
    const float v = truck.speed / kSpeedUnits;
    stats_.distance += v * dt;
    stats_.topSpeed = std::max(stats_.topSpeed, dd::vehicle::kmhOf(truck.speed));

    s_ = plan_.line.project(position, std::max(0.0f, s_ - 3.0f), 40.0f);
    if (s_ > 10.0f && s_ < plan_.line.length() - 20.0f &&
        plan_.line.turnAhead(std::max(0.0f, s_ - 25.0f), 50.0f) < 5.0f) {
        const glm::vec3 on = plan_.line.pointAt(s_);
        stats_.maxOffset = std::max(stats_.maxOffset, glm::length(glm::vec2(position.x - on.x, position.z - on.z)));
    }
    frontReach_ = wheelbaseOf(truck) * 0.5f + 2.5f;  // with the overhang past the front axle
    const float left = remaining();

    // The speed wanted: the limit, eased for the bend ahead.
    const float reach = std::max(15.0f, v * 3.0f);
    const float v0 = cornerSpeed(plan_.line.turnAhead(s_, reach), plan_.limitAt(s_, cruise));
    float accel = followAccel(follow, v, v0, -1.0f, 0.0f);
    accel = std::min(accel, stopAccel(follow, v, left));
    bool stoppingForLight = false;
    accel = std::min(accel, lightDemand(v, stoppingForLight));
    accel = std::min(accel, leaderDemand(others, position, forward, v, v0));
    accel = std::min(accel, pullOutDemand(others, t, v, now));
    const bool arrived = left < 1.0f;
    pedals_ = pedalsFor(accel, v, arrived || stoppingForLight, pedals_);

    shiftGears(truck, hud, left < 20.0f || stoppingForLight, now);

    // The accelerator works only in gear with the clutch up; a press refused by the HUD is
    // let go and tried again.
    const bool inGear = hud.input().gear >= 1 && !hud.clutch;
    const bool raceHeld = hands_.holding("Race");
    if (raceHeld && hud.input().race == 0.0f && !hud.clutch)
        hands_.hold("Race", false);
    else
        hands_.hold("Race", pedals_.race && (inGear || raceHeld));
    hands_.hold("Brake", pedals_.brake);

    SteerParams steer;
    steer.wheelbase = wheelbaseOf(truck);
    steer.maxSteerDeg =
        truck.carSetting.maxSteerAngle > 1.0f ? truck.carSetting.maxSteerAngle : 35.0f;
    // The steering it wants, asked for through the truck's input shaping as a practised driver
    // would: a larger input at speed, where the same input turns the wheels less.
    const float wanted = pursuitSteer(plan_.line, s_, position, forward, v, steer);
    hands_.steer(dd::vehicle::steering_input::axisFor(wanted, v, steer.maxSteerDeg));

    // Waiting for a light counts as standing: the creep up to the line can outlast the
    // indicator's 15 s.
    signal(hud, wantedIndicator(plan_.turns, s_), now, v < 0.3f || stoppingForLight, v);
}

void TruckDriver::holdStill(const gameplay::UIManager& hud, double now) {
    pedals_ = {false, true};
    hands_.hold("Race", false);
    hands_.hold("Brake", true);
    hands_.steer(0.0f);
    signal(hud, Turn::Straight, now, true, 0.0f);
}

void TruckDriver::shiftGears(vehicle::VehicleControl& truck, const gameplay::UIManager& hud,
                             bool stopping, double now) {
    if (hud.clutch) {
        // The clutch is down: choose the gear, which lets it up again.
        if (!clutchForShift_)
            shiftTarget_ = std::max(1, hud.input().gear);
        const int from = hud.input().gear;
        if (hands_.click(gearButton(shiftTarget_))) {
            nextShiftAt_ = now + (shiftTarget_ > from ? shifting.upPause : shifting.downPause);
            note(hands_.engine().trace(), "shift",
                 {{"from", from},
                  {"to", shiftTarget_},
                  {"rpm", std::lround(truck.motorRPM)},
                  {"kmh", tenths(dd::vehicle::kmhOf(truck.speed))}});
        }
        clutchForShift_ = false;
        return;
    }
    if (now < nextShiftAt_)
        return;
    const int want = wantedGear(truck.carSetting.gears, hud.input().gear, truck.motorRPM,
                                truck.speed / kSpeedUnits, stopping, shifting);
    if (want == hud.input().gear)
        return;
    if (hands_.click("Clutch")) {
        clutchForShift_ = true;
        shiftTarget_ = want;
    }
}

void TruckDriver::signal(const gameplay::UIManager& hud, Turn wanted, double now, bool standing,
                         float speed) {
    // An indicator left on for 15 s is a fault, and a wait at a red light can be longer: it
    // is off while the truck stands and on again as it moves off toward the turn.
    if (standing)
        wanted = Turn::Straight;
    const Turn lit = hud.leftIndicator    ? Turn::Left
                     : hud.rightIndicator ? Turn::Right
                                          : Turn::Straight;
    if (lit != litSide_) {
        litSide_ = lit;
        litSince_ = now;
    }
    // Creeping in a queue up to a turn can outlast the 15 s too. Off and on again, as a
    // careful driver does, the count starts afresh; not while crossing the junction, where the
    // arm zones read the indicator, unless the limit is that close.
    // A slow crossing can take most of the 15 s by itself, and an indicator found off there
    // is a turn without one: when the truck would not be through the junction within the
    // limit at its present pace, the count is started afresh just before it, while off and on
    // again is still safe (not more often than every 4 s, so a crawl there does not flicker).
    bool nearTurn = false, outlastsCrossing = false;
    const double onFor = now - litSince_;
    for (const TurnMark& m : plan_.turns) {
        nearTurn = nearTurn || (s_ > m.start - 10.0f && s_ < m.end + 10.0f);
        const bool entering = s_ > m.start - 20.0f && s_ <= m.start - 10.0f;
        const double throughIn = (m.end + 10.0f - s_) / std::max(speed, 3.0f);
        outlastsCrossing = outlastsCrossing || (entering && onFor + throughIn > 13.0);
    }
    const double limit = nearTurn ? 13.5 : outlastsCrossing ? 4.0 : 11.0;
    if (lit != Turn::Straight && wanted == lit && onFor > limit)
        wanted = Turn::Straight;
    if (lastIndicatorClick_ >= 0.0 && now - lastIndicatorClick_ < 0.25)
        return;
    const auto click = [&](Turn side) {
        if (hands_.click(side == Turn::Left ? "IndicatorL" : "IndicatorR"))
            lastIndicatorClick_ = now;
    };
    if (wanted == lit)
        return;
    if (wanted == Turn::Straight) {
        click(lit);
    } else {
        click(wanted);
    }
    note(hands_.engine().trace(), "signal", {{"turn", turnName(wanted)}, {"at", tenths(s_)}});
}

float TruckDriver::lightDemand(float v, bool& stoppingForLight) {
    while (stopIndex_ < plan_.stops.size() && plan_.stops[stopIndex_].s < s_ - 1.0f) {
        ++stopIndex_;  // past this line
        stopDecision_.reset();
        yielding_ = false;
        standingAtLight_ = false;
    }
    if (stopIndex_ >= plan_.stops.size())
        return kNoLimit;
    const StopMark& mark = plan_.stops[stopIndex_];
    // Metres from the truck's front bumper to the line, with a metre and a half to spare.
    const float d = mark.s - s_ - (frontReach_ + 1.5f);
    if (d > 90.0f)
        return kNoLimit;
    const Lamp lamp = mark.lamp ? mark.lamp() : Lamp::None;
    if (lamp == Lamp::Green || lamp == Lamp::None) {
        // Free to go as far as the light goes: is the junction? A left turn waits for the
        // oncoming traffic, and nobody drives in without room to clear it; too close to stop
        // gently, it has already gone.
        const std::string busy = mark.busy && d > -0.5f ? mark.busy() : std::string();
        const bool canStop = v * v <= 2.0f * follow.comfortBrake * 2.0f * std::max(d, 0.01f);
        if (!busy.empty() && (yielding_ || canStop)) {
            if (!yielding_)
                note(hands_.engine().trace(), "give way",
                     {{"light", mark.name},
                      {"why", busy},
                      {"distance", tenths(d)},
                      {"speed", tenths(v)}});
            yielding_ = true;
            stoppingForLight = true;
            return stopAccel(follow, v, std::max(0.0f, d));
        }
        if (stopDecision_.value_or(false) || yielding_)
            note(hands_.engine().trace(), mark.giveWay || yielding_ ? "clear" : "go",
                 {{"light", mark.name}, {"lamp", lampName(lamp)}});
        stopDecision_.reset();
        yielding_ = false;
        standingAtLight_ = false;
        return kNoLimit;
    }
    yielding_ = false;
    if (!stopDecision_ || (lamp == Lamp::Red && !*stopDecision_ && d > v * 2.0f + 5.0f)) {
        // Decide once per lamp: going on through amber stays gone unless the line is still far.
        stopDecision_ = stopForLamp(lamp, d, v, follow.comfortBrake * 2.0f);
        note(hands_.engine().trace(),
             mark.giveWay ? (*stopDecision_ ? "give way" : "clear")
                          : (*stopDecision_ ? "stop for light" : "through amber"),
             {{"light", mark.name},
              {"lamp", lampName(lamp)},
              {"distance", tenths(d)},
              {"speed", tenths(v)}});
    }
    if (!*stopDecision_)
        return kNoLimit;
    stoppingForLight = true;
    if (!standingAtLight_ && v < 0.3f && d < 6.0f) {
        standingAtLight_ = true;
        if (!mark.giveWay)
            ++stats_.redStops;
    }
    return stopAccel(follow, v, std::max(0.0f, d));
}

float TruckDriver::pullOutDemand(const std::vector<RoadUser>& others, const Transform& truck,
                                 float v, double now) {
    if (!plan_.pullOut)
        return kNoLimit;
    const PullOut& out = *plan_.pullOut;
    const Polyline& lane = out.approach;
    // Metres from a point to the lane's middle (on the ground), and where along it that is.
    const auto offTheLane = [&](glm::vec3 p, float& s) {
        s = lane.project(p);
        const glm::vec3 on = lane.pointAt(s);
        return glm::length(glm::vec2{p.x - on.x, p.z - on.z});
    };
    // How far the truck's front corners still are from the lane's near edge. Once one is over
    // it the truck is pulling out and goes on: the lane's traffic has it in sight and waits.
    constexpr float kHalfWidth = 1.3f;  // the widest of the trucks, mirrors folded
    const glm::vec3 front = truck.position() + truck.forward() * frontReach_;
    float room = std::numeric_limits<float>::infinity();
    for (float side : {-kHalfWidth, kHalfWidth}) {
        float s = 0.0f;
        room = std::min(room, offTheLane(front + truck.right() * side, s) - out.halfWidth);
    }
    if (room <= 0.0f) {
        plan_.pullOut.reset();  // out on the lane: from here on the car ahead is all that counts
        return kNoLimit;
    }
    // Someone on the lane behind the join, or beside it, close enough to meet the truck while
    // it is still across the lane: a car within the seconds the truck takes to get out at its
    // speed (a standing one: a queue beside the bay, or a car about to move off).
    constexpr float kPullOutSeconds = 6.0f;  // from standing to its nose over the edge, and a margin
    const float here = lane.project(truck.position());
    const bool pushingIn = waitingToPullOut_ && now - waitingSince_ > 15.0;
    const char* why = nullptr;
    for (const RoadUser& o : others) {
        float s = 0.0f;
        if (offTheLane(o.position, s) > out.halfWidth + 1.0f)
            continue;
        if (glm::dot(o.heading(), lane.directionAt(s)) < 0.3f)
            continue;  // going the other way, or across
        const float behind = here - s;
        if (behind < -(frontReach_ + o.halfLength + 2.0f) ||
            behind > std::max(25.0f, o.speed * kPullOutSeconds))
            continue;
        // A queue crawling past toward a red light leaves no such gap: after a long wait the
        // truck takes one that a slow car well behind it can stop for, as drivers let it in.
        if (pushingIn && o.speed < 3.0f && behind > frontReach_ + o.halfLength + 8.0f)
            continue;
        why = o.speed > 0.5f ? "a car coming along the lane" : "a car standing beside the bay";
        break;
    }
    // Clear for a whole second before moving off: a car's speed is judged from frame to frame,
    // and a frame without a physics step sees it stand.
    if (why) {
        clearSince_ = now;
        if (!waitingToPullOut_) {
            waitingSince_ = now;
            note(hands_.engine().trace(), "give way",
                 {{"light", "pulling out"}, {"why", why}, {"room", tenths(room)}, {"speed", tenths(v)}});
        }
        waitingToPullOut_ = true;
    } else if (now - clearSince_ >= 1.0) {
        waitingToPullOut_ = false;
        return kNoLimit;
    }
    // Its nose stays 2 m short of the lane's edge, out of the way of the cars going by.
    return stopAccel(follow, v, std::max(0.0f, room - 2.0f));
}

float TruckDriver::leaderDemand(const std::vector<RoadUser>& others, glm::vec3 position,
                                glm::vec3 forward, float v, float v0) {
    float accel = kNoLimit;
    const glm::vec2 heading = glm::normalize(glm::vec2{forward.x, forward.z});
    // A point farther than the widest reach from every segment ahead cannot stand in the way:
    // most of the town's cars are told apart from the line ahead by this box alone.
    constexpr float kReach = 2.8f + 0.05f;  // the widest test below and a hair for rounding
    const auto [lo, hi] = plan_.line.boundsAlong(s_, 40.0f);
    const auto besideTheLine = [&, lo = lo, hi = hi](glm::vec3 p) {
        return p.x < lo.x - kReach || p.x > hi.x + kReach || p.z < lo.y - kReach ||
               p.z > hi.y + kReach;
    };
    for (const RoadUser& o : others) {
        // Standing beside the truck or behind its front (a car that stopped for the truck's
        // nose as it pulled out of a bay): not in the way of driving on. One on the move
        // there is given way to.
        const glm::vec2 rel{o.position.x - position.x, o.position.z - position.z};
        if (o.speed < 0.5f && glm::dot(rel, heading) < frontReach_ - 0.5f)
            continue;
        // Its next two seconds stay within its speed's reach of where it is (a centimetre
        // spare for rounding): one that far beside the line is not met at any of the points.
        const float travel = o.speed * 2.0f * 1.001f + 0.01f;
        if (o.position.x < lo.x - kReach - travel || o.position.x > hi.x + kReach + travel ||
            o.position.z < lo.y - kReach - travel || o.position.z > hi.y + kReach + travel)
            continue;
        const glm::vec3 itsWay = o.heading();
        // Where it is and where it will be over the next two seconds at its speed: the first
        // of those points that lies on the line ahead (within half a lane and a bit) is where
        // it stands in the way. A car ahead going our way is met at once; one crossing or
        // turning across is met where it will cut in.
        for (int step = 0; step <= 4; ++step) {
            const float t = 0.5f * static_cast<float>(step);
            const glm::vec3 at = o.position + itsWay * (o.speed * t);
            if (besideTheLine(at))
                continue;
            const float s = plan_.line.project(at, s_, 40.0f);
            if (s <= s_ + 0.5f)
                continue;
            const glm::vec3 p = plan_.line.pointAt(s);
            if (glm::length(glm::vec2{p.x - at.x, p.z - at.z}) > (step == 0 ? 2.2f : 2.8f))
                continue;
            const float along = glm::dot(itsWay, plan_.line.directionAt(s));
            const float gap = s - s_ - frontReach_ - o.halfLength;
            // Going our way it pulls away at its speed; across our way it stands in the path.
            const float closing = v - (along > 0.7f ? o.speed * along : 0.0f);
            accel = std::min(accel, followAccel(follow, v, v0, std::max(0.0f, gap), closing));
            break;
        }
    }
    return accel;
}

}  // namespace dd::autopilot
