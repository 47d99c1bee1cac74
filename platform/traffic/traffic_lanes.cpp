/*
 * Registers the lane and junction components under their scene names, with their fields and the
 * checks on a lane's values. Each check returns the first problem found, naming the field at
 * fault, and an empty result means the lane passes.
 */
#include "platform/traffic/traffic_lanes.h"

#include "platform/object/type_registry.h"
#include "platform/traffic/traffic_lights.h"

namespace dd {

static const Register<TrafficLane> registerTrafficLane("TrafficLane", [](auto& t) {
    t.field("points", &TrafficLane::points);
    t.field("speedLimit", &TrafficLane::speedLimit);
    t.field("next", &TrafficLane::next);
    t.field("junction", &TrafficLane::junction);
    t.field("stop", &TrafficLane::stop);
    t.field("lightHead", &TrafficLane::lightHead);
    t.check([](const TrafficLane& l) -> FieldProblem {
        if (l.points.size() < 2)
            return {"points", "a lane needs at least two points"};
        // Neighbouring points under 1 cm apart would form a segment with no usable direction.
        for (std::size_t i = 1; i < l.points.size(); ++i)
            if (glm::length(l.points[i] - l.points[i - 1]) < 0.01f)
                return {"points", "points " + std::to_string(i - 1) + " and " + std::to_string(i) +
                                      " are the same place"};
        if (l.speedLimit <= 0.0f)
            return {"speedLimit", "must be above 0 (metres per second)"};
        // The stop rule and the light head must agree both ways: a signal line needs a head, and a
        // head needs a signal line.
        if (l.stop == traffic::StopRule::Signal && !l.lightHead)
            return {"lightHead", "a \"signal\" stop line needs the TrafficLightHead it obeys"};
        if (l.stop != traffic::StopRule::Signal && l.lightHead)
            return {"stop", "the lane names a light head but its stop is not \"signal\""};
        return {};
    });
});

static const Register<TrafficJunction> registerTrafficJunction("TrafficJunction", [](auto& t) {
    t.field("radius", &TrafficJunction::radius);
});

}  // namespace dd
