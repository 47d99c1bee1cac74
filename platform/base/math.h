#pragma once
// The game's conventions of space and its small math helpers, on glm.
// Units are metres and seconds. The frame is left-handed: +x right, +y up, +z forward; the
// "forward" of an object is its +z axis. Euler angles are in degrees, applied z, then x, then y
// (q = qy * qx * qz). A positive rotation about an axis is clockwise seen from the positive end
// of that axis, which is numerically glm's ordinary angleAxis: yaw +90 turns forward (0,0,1)
// into right (1,0,0), pitch +90 turns forward into down (0,-1,0).
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dd::math {

/// Rotation from Euler angles in degrees (x pitch, y yaw, z roll), applied z, then x, then y.
glm::quat fromEuler(glm::vec3 degrees);
/// Euler angles in degrees of q, each in [0, 360), such that fromEuler gives q back; at pitch
/// +-90 degrees, where yaw and roll turn about the same axis, all of it is put in yaw (z = 0).
glm::vec3 toEuler(glm::quat q);
/// Rotation by degrees about axis (need not be unit length); a zero axis gives identity.
glm::quat angleAxis(float degrees, glm::vec3 axis);
/// Rotation whose +z is forward and whose +y is as close to up as possible. A zero forward gives
/// identity; forward parallel to up still gives a valid rotation (for the default up, a pure
/// pitch of -90 or +90 degrees with +x staying right); a zero up counts as +y.
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = {0.0f, 1.0f, 0.0f});
/// Rotates v by q.
glm::vec3 rotate(glm::quat q, glm::vec3 v);
/// Angle in degrees, in [0, 180], of the rotation that takes a to b.
float angleBetween(glm::quat a, glm::quat b);
/// Spherical interpolation from a to b along the shortest path, t clamped to [0, 1]; the
/// result is normalised.
glm::quat slerp(glm::quat a, glm::quat b, float t);

/// Moves current toward target like a critically damped spring that settles in about
/// smoothTime seconds, never passing target; velocity (units per second) is carried between
/// calls; maxSpeed caps the speed in units per second (negative counts as 0). A deltaTime <= 0
/// changes nothing.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());
/// smoothDamp on angles in degrees, taking the shortest way round; the result is not wrapped
/// (from 350 toward 10 it runs up to 370).
float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = std::numeric_limits<float>::infinity());
/// Shortest signed difference target - current in degrees, in (-180, 180].
float deltaAngle(float current, float target);
/// Moves current toward target by at most maxDelta, landing exactly on it.
float moveTowards(float current, float target, float maxDelta);
/// Interpolates angles in degrees the shortest way, t clamped to [0, 1]; the result is not
/// wrapped.
float lerpAngle(float a, float b, float t);

/// target if |target - x| <= d, else x + d * sign(target - x).
float stepToward(float x, float target, float d);
/// a + (b - a) * clamp(t, 0, 1).
float lerp(float a, float b, float t);
/// Where v lies between a and b as a fraction clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float v);
/// x wrapped into [0, length] as clamp(x - floor(x / length) * length, 0, length); a length
/// <= 0 gives 0.
float wrap(float x, float length);
/// Triangle wave of x going 0 -> length -> 0 with period 2 * length: length - |wrap(x, 2 *
/// length) - length|.
float triangle(float x, float length);
/// x clamped to [0, 1].
float clamp01(float x);

}  // namespace dd::math
