#pragma once
// Scripted vehicles: a WaypointPath is an object whose children, in order, are the waypoints;
// a WaypointFollower, once enabled, drives its object along the path at the path's speed,
// facing along it, and at the last waypoint loops, returns or stops as the path says.
//
// A scripted vehicle is kinematic: nothing the physics does stops it. So it looks ahead as a
// driver does: when the footprint of a player's vehicle ("Player") or another car
// ("TrafficCar", AI cars included) is on the road ahead of its front within `keepClear` metres
// plus its braking distance, and no more than half a metre wider than itself, it brakes (to
// a stop if need be) and moves off again once the way is clear.
#include <string_view>
#include <utility>

#include "platform/object/component.h"
#include "platform/object/field_codec.h"
#include "platform/object/handle.h"

namespace dd {

enum class WaypointEnd { Loop, Return, Stop };

template <>
struct EnumNames<WaypointEnd> {
    static constexpr std::pair<std::string_view, WaypointEnd> values[] = {
        {"loop", WaypointEnd::Loop}, {"return", WaypointEnd::Return}, {"stop", WaypointEnd::Stop}};
};

class WaypointPath : public Component {
  public:
    float speed = 8.0f;                   ///< m/s along the path
    WaypointEnd end = WaypointEnd::Loop;  ///< what happens at the last waypoint

    /// Number of waypoints (the object's children).
    int count() const;
    /// World position of waypoint i.
    glm::vec3 waypoint(int i) const;
};

class WaypointFollower : public Behaviour {
  public:
    ComponentRef<WaypointPath> path;
    float speed = 0.0f;  ///< m/s; 0 uses the path's speed
    int startIndex = 0;  ///< the first waypoint it drives to
    float keepClear = 4.0f;  ///< metres left to a vehicle ahead when stopped behind it

    void onEnable() override;
    void fixedUpdate() override;
    /// The waypoint it is driving to.
    int target() const { return target_; }
    /// True once it stopped at the end of a "stop" path.
    bool finished() const { return finished_; }

    /// m/s it moves at now.
    float currentSpeed() const { return v_; }

  private:
    bool wayAheadBlocked(glm::vec3 position, glm::vec3 heading) const;

    bool begun_ = false;
    float v_ = 0.0f;
    bool launched_ = false;
    bool finished_ = false;
    int target_ = 0;
    int direction_ = 1;
};

}  // namespace dd
