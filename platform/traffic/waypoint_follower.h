#pragma once
// Scripted vehicles: a WaypointPath is an object whose children, in order, are the waypoints;
// a WaypointFollower, once enabled, drives its object along the path at the path's speed,
// facing along it, and at the last waypoint loops, returns or stops as the path says.
#include <string_view>
#include <utility>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/scene/field_codec.h"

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

    void onEnable() override;
    void fixedUpdate() override;
    /// The waypoint it is driving to.
    int target() const { return target_; }
    /// True once it stopped at the end of a "stop" path.
    bool finished() const { return finished_; }

  private:
    bool begun_ = false;
    bool finished_ = false;
    int target_ = 0;
    int direction_ = 1;
};

}  // namespace dd
