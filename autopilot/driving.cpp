#include "autopilot/driving.h"

#include <algorithm>
#include <cmath>

#include "platform/traffic/idm.h"

namespace dd::autopilot {

int wantedGear(const std::vector<float>& ratios, int gear, float rpm, float speed, bool stopping,
               const ShiftPolicy& policy) {
    const int top = std::min(6, static_cast<int>(ratios.size()) - 1);
    if (top < 1)
        return 1;
    if (gear < 1 || gear > top)
        return 1;
    if (stopping && speed < policy.crawl)
        return 1;
    const auto ratio = [&](int g) { return std::fabs(ratios[static_cast<std::size_t>(g)]); };
    if (!stopping && gear < top && rpm > policy.upRPM &&
        rpm * ratio(gear + 1) / ratio(gear) > policy.downRPM + 50.0f)
        return gear + 1;
    if (gear > 1 && rpm < policy.downRPM)
        return gear - 1;
    return gear;
}

float followAccel(const FollowParams& p, float v, float v0, float gap, float closing) {
    // The AI traffic's own model, with the autopilot's temperament.
    const traffic::DriverParams driver{p.maxAccel, p.comfortBrake, p.minGap, p.headway};
    return traffic::idmAccel(driver, v, v0, gap, closing);
}

float stopAccel(const FollowParams& p, float v, float distance) {
    // Track the speed from which a gentle stop (60 % of the comfortable braking) ends exactly
    // on the point; past it, brake.
    if (distance <= 0.0f)
        return v > 0.05f ? -2.0f * p.comfortBrake : -p.comfortBrake;
    const float profile = std::sqrt(2.0f * 0.6f * p.comfortBrake * distance);
    return std::min(p.maxAccel, 2.0f * (profile - v));
}

float cornerSpeed(float turnDegrees, float cruise) {
    // A 90 degree corner at about 4.5 m/s, gentle bends near cruise.
    const float t = std::clamp(turnDegrees / 90.0f, 0.0f, 1.0f);
    return std::min(cruise, cruise + (4.5f - cruise) * t);
}

Pedals pedalsFor(float accel, float speed, bool holdStill, Pedals previous) {
    if (holdStill && speed < 0.5f)
        return {false, true};
    const float raceOn = previous.race ? -0.05f : 0.15f;
    const float brakeOn = previous.brake ? -0.35f : -0.8f;
    if (accel < brakeOn)
        return {false, true};
    if (accel > raceOn)
        return {true, false};
    return {false, false};
}

float lookAhead(const SteerParams& p, float v) {
    return p.lookMin + p.lookPerSpeed * std::max(0.0f, v);
}

float pursuitSteer(const Polyline& line, float s, glm::vec3 position, glm::vec3 forward, float v,
                   const SteerParams& p) {
    if (line.empty())
        return 0.0f;
    glm::vec2 f{forward.x, forward.z};
    if (glm::length(f) < 1e-4f)
        return 0.0f;
    f = glm::normalize(f);
    // Pursuit from the truck's middle, not its rear axle: from the rear axle the rear follows
    // the line and the front swings out over the far lane in a tight corner (into a car
    // waiting at the line of the road turned into); from the middle the front stays in lane
    // and the rear cuts the corner less than it would were the front axle on the line.
    const glm::vec2 middle{position.x, position.z};
    const float ld = lookAhead(p, v);
    glm::vec3 target = line.pointAt(s + ld);
    if (s + ld > line.length()) {
        // Past the end, aim along the last direction so the truck arrives straight.
        target += line.directionAt(line.length()) * (s + ld - line.length());
    }
    glm::vec2 d = glm::vec2{target.x, target.z} - middle;
    const float dist = glm::length(d);
    if (dist < 1e-3f)
        return 0.0f;
    d /= dist;
    const float sinAlpha = f.y * d.x - f.x * d.y;  // positive: the target is to the right
    const float cosAlpha = glm::dot(f, d);
    if (cosAlpha < 0.0f)
        return sinAlpha >= 0.0f ? 1.0f : -1.0f;  // the line is behind: full lock round to it
    const float alpha = std::atan2(sinAlpha, cosAlpha);
    const float delta = std::atan2(2.0f * p.wheelbase * std::sin(alpha), dist);
    return std::clamp(glm::degrees(delta) / p.maxSteerDeg, -1.0f, 1.0f);
}

const char* lampName(Lamp lamp) {
    switch (lamp) {
        case Lamp::Red:
            return "red";
        case Lamp::Amber:
            return "amber";
        case Lamp::Green:
            return "green";
        case Lamp::None:
            break;
    }
    return "none";
}

bool stopForLamp(Lamp lamp, float distance, float v, float comfortBrake) {
    if (distance < 0.0f)
        return false;
    if (lamp == Lamp::Red)
        return true;
    if (lamp == Lamp::Amber)
        return v * v <= 2.0f * comfortBrake * std::max(distance, 0.01f);
    return false;
}

Turn turnBetween(glm::vec3 headingIn, glm::vec3 headingOut) {
    const glm::vec2 a{headingIn.x, headingIn.z}, b{headingOut.x, headingOut.z};
    if (glm::length(a) < 1e-4f || glm::length(b) < 1e-4f)
        return Turn::Straight;
    const float cross = a.y * b.x - a.x * b.y;  // positive: b is to the right of a
    const float angle = glm::degrees(std::atan2(cross, glm::dot(a, b)));
    if (angle > 30.0f)
        return Turn::Right;
    if (angle < -30.0f)
        return Turn::Left;
    return Turn::Straight;
}

Turn wantedIndicator(const std::vector<TurnMark>& turns, float s, const SignalTiming& t) {
    for (const TurnMark& m : turns) {
        if (m.turn == Turn::Straight)
            continue;
        if (s > m.end + t.after)
            continue;
        if (s >= m.start - t.before)
            return m.turn;
        return Turn::Straight;  // the next turn is still far
    }
    return Turn::Straight;
}

}  // namespace dd::autopilot
