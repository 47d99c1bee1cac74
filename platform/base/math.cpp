#include "platform/base/math.h"

#include <algorithm>
#include <cmath>

namespace dd::math {
namespace {

const glm::vec3 kRight{1.0f, 0.0f, 0.0f};
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// Below this squared length a direction is treated as zero or two directions as parallel.
constexpr float kTiny = 1e-12f;

// Radians to degrees in [0, 360) as a float: a tiny negative angle would otherwise round to 360.
float wrapDegrees(double radians) {
    const double degrees = radians * (180.0 / 3.14159265358979323846);
    const auto wrapped = static_cast<float>(degrees - std::floor(degrees / 360.0) * 360.0);
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

glm::quat fromEuler(glm::vec3 degrees) {
    return glm::angleAxis(glm::radians(degrees.y), kUp) *
           glm::angleAxis(glm::radians(degrees.x), kRight) *
           glm::angleAxis(glm::radians(degrees.z), kForward);
}

glm::vec3 toEuler(glm::quat q) {
    q = glm::normalize(q);
    // Double precision: near the poles the angles come from small differences of products.
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    // Elements (row, column) of R = Ry(yaw) * Rx(pitch) * Rz(roll), whose third column is
    // (sin yaw cos pitch, -sin pitch, cos yaw cos pitch).
    const double r00 = 1.0 - 2.0 * (y * y + z * z);
    const double r01 = 2.0 * (x * y - w * z);
    const double r02 = 2.0 * (x * z + w * y);
    const double r12 = 2.0 * (y * z - w * x);
    const double r20 = 2.0 * (x * z - w * y);
    const double r21 = 2.0 * (y * z + w * x);
    const double r22 = 1.0 - 2.0 * (x * x + y * y);

    const double cosPitch = std::sqrt(r02 * r02 + r22 * r22);
    const double pitch = std::atan2(-r12, cosPitch);
    // Looking straight up or down, yaw and roll turn about the same axis: take roll as 0, where
    // the first column is (cos yaw, 0, -sin yaw).
    if (cosPitch <= 1e-6) {
        return {wrapDegrees(pitch), wrapDegrees(std::atan2(-r20, r00)), 0.0f};
    }
    const double yaw = std::atan2(r02, r22);
    // Roll from rows that stay well-conditioned at any pitch: cos yaw * row 0 - sin yaw * row 2
    // = (cos roll, -sin roll, 0). Near the poles yaw is noisy and this roll absorbs the noise,
    // so the angles still rebuild q.
    const double cy = std::cos(yaw);
    const double sy = std::sin(yaw);
    const double roll = std::atan2(sy * r21 - cy * r01, cy * r00 - sy * r20);
    return {wrapDegrees(pitch), wrapDegrees(yaw), wrapDegrees(roll)};
}

glm::quat angleAxis(float degrees, glm::vec3 axis) {
    if (glm::dot(axis, axis) < kTiny) {
        return glm::identity<glm::quat>();
    }
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat lookRotation(glm::vec3 forward, glm::vec3 up) {
    if (glm::dot(forward, forward) < kTiny) {
        return glm::identity<glm::quat>();
    }
    if (glm::dot(up, up) < kTiny) {
        up = kUp;
    }
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 right = glm::cross(up, f);
    if (glm::dot(right, right) < kTiny) {
        // Forward along up: pitch straight up or down, so the object's up points back (when
        // looking up) or ahead (when looking down) and +x stays right for the default up.
        const float side = glm::dot(f, up) >= 0.0f ? 1.0f : -1.0f;
        right = glm::cross(-side * kForward, f);
        if (glm::dot(right, right) < kTiny) {
            right = glm::cross(-side * kRight, f);
        }
    }
    right = glm::normalize(right);
    const glm::vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

glm::vec3 rotate(glm::quat q, glm::vec3 v) {
    return q * v;
}

float angleBetween(glm::quat a, glm::quat b) {
    // atan2 of the rotation's half-angle sine and cosine stays accurate for tiny angles, where
    // acos of a dot product near 1 does not.
    const glm::quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    const float halfAngle = std::atan2(glm::length(glm::vec3(d.x, d.y, d.z)), std::abs(d.w));
    return glm::degrees(2.0f * halfAngle);
}

glm::quat slerp(glm::quat a, glm::quat b, float t) {
    t = clamp01(t);
    a = glm::normalize(a);
    b = glm::normalize(b);
    float cosAngle = glm::dot(a, b);
    // q and -q are the same rotation; take the one on a's side for the short way round.
    if (cosAngle < 0.0f) {
        b = -b;
        cosAngle = -cosAngle;
    }
    if (cosAngle > 0.9995f) {
        // Nearly equal: sin(angle) would divide by almost zero, and a straight blend is exact
        // enough.
        return glm::normalize(a * (1.0f - t) + b * t);
    }
    const float angle = std::acos(cosAngle);
    return glm::normalize(a * std::sin((1.0f - t) * angle) + b * std::sin(t * angle));
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Padé-like approximation of exp(-x), good for the x a frame step produces.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float finalTarget = target;
    const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // The approximation can step past the target; stop on it instead of swinging back.
    if ((finalTarget - current > 0.0f) == (result > finalTarget)) {
        result = finalTarget;
        velocity = 0.0f;
    }
    return result;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
    return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime,
                      deltaTime, maxSpeed);
}

float deltaAngle(float current, float target) {
    float delta = wrap(target - current, 360.0f);
    // wrap may return 360 itself; that and anything past 180 is the other way round.
    return delta > 180.0f ? delta - 360.0f : delta;
}

float moveTowards(float current, float target, float maxDelta) {
    return stepToward(current, target, maxDelta);
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float stepToward(float x, float target, float d) {
    if (std::abs(target - x) <= d) {
        return target;
    }
    const float sign = target > x ? 1.0f : (target < x ? -1.0f : 0.0f);
    return x + d * sign;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

float inverseLerp(float a, float b, float v) {
    if (a == b) {
        return 0.0f;
    }
    return clamp01((v - a) / (b - a));
}

float wrap(float x, float length) {
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    return std::clamp(x - std::floor(x / length) * length, 0.0f, length);
}

float triangle(float x, float length) {
    return length - std::abs(wrap(x, 2.0f * length) - length);
}

float clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

}  // namespace dd::math
