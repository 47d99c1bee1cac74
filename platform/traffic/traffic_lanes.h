#pragma once
// The lane network as scene data: one TrafficLane per directed lane or turn path, one
// TrafficJunction per junction. The TrafficNetwork above them reads them once and builds the
// LaneNetwork the cars drive on.
#include <glm/glm.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/field_codec.h"
#include "platform/object/handle.h"
#include "platform/traffic/lane_network.h"

template <>
struct dd::EnumNames<dd::traffic::StopRule> {
    static constexpr std::pair<std::string_view, dd::traffic::StopRule> values[] = {
        {"none", dd::traffic::StopRule::None},
        {"signal", dd::traffic::StopRule::Signal},
        {"giveWay", dd::traffic::StopRule::GiveWay}};
};

namespace dd {

class TrafficJunction;
class TrafficLightHead;

class TrafficLane : public Component {
  public:
    std::vector<glm::vec3> points;  ///< centre line in driving order, in this object's frame
    float speedLimit = 13.9f;       ///< m/s (50 km/h)
    std::vector<ComponentRef<TrafficLane>> next;       ///< lanes a car may continue into
    ComponentRef<TrafficJunction> junction;            ///< set on turn paths through a junction
    traffic::StopRule stop = traffic::StopRule::None;  ///< what the lane's end is
    ComponentRef<TrafficLightHead> lightHead;          ///< the head a "signal" line obeys
};

class TrafficJunction : public Component {
  public:
    float radius = 12.0f;  ///< metres around the object's position that count as the junction
};

}  // namespace dd
