#include "platform/traffic/waypoint_follower.h"

#include <cmath>

#include "platform/base/math.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"

namespace dd {
namespace {
constexpr float kTurnRate = 6.0f;  // how briskly a vehicle swings round to its new heading, 1/s
}

int WaypointPath::count() const {
    return transform().childCount();
}

glm::vec3 WaypointPath::waypoint(int i) const {
    return transform().child(i)->position();
}

void WaypointFollower::onEnable() {
    if (begun_ || !path)
        return;
    begun_ = true;
    target_ = startIndex;
}

void WaypointFollower::fixedUpdate() {
    const WaypointPath* p = path.get();
    if (!p || finished_ || p->count() < 2)
        return;
    const float v = speed > 0.0f ? speed : p->speed;
    float travel = v * static_cast<float>(Clock::kFixedStep);
    Transform& t = transform();
    glm::vec3 pos = t.position();
    glm::vec3 heading(0.0f);
    // Several waypoints may be passed in one step when they are close together.
    for (int guard = 0; travel > 0.0f && guard < p->count() * 2; ++guard) {
        const glm::vec3 goal = p->waypoint(target_);
        const glm::vec3 d = goal - pos;
        const float dist = glm::length(d);
        if (dist > 1e-4f)
            heading = d / dist;
        if (dist > travel) {
            pos += heading * travel;
            break;
        }
        pos = goal;
        travel -= dist;
        const int last = p->count() - 1;
        const int next = target_ + direction_;
        if (next >= 0 && next <= last) {
            target_ = next;
        } else if (p->end == WaypointEnd::Loop) {
            target_ = 0;
        } else if (p->end == WaypointEnd::Return) {
            direction_ = -direction_;
            target_ += direction_;
        } else {
            finished_ = true;
            break;
        }
    }
    t.setPosition(pos);
    glm::vec3 flat(heading.x, 0.0f, heading.z);
    if (glm::length(flat) > 1e-4f) {
        const glm::quat want = math::lookRotation(glm::normalize(flat));
        t.setRotation(math::slerp(
            t.rotation(), want, std::min(1.0f, kTurnRate * static_cast<float>(Clock::kFixedStep))));
    }
}

static const Register<WaypointPath> registerWaypointPath("WaypointPath", [](auto& t) {
    t.field("speed", &WaypointPath::speed);
    t.field("end", &WaypointPath::end);
    t.check([](const WaypointPath& p) -> FieldProblem {
        if (p.count() < 2)
            return {"waypoints", "a path needs at least two waypoints (its children); it has " +
                                     std::to_string(p.count())};
        if (p.speed <= 0.0f)
            return {"speed", "must be above 0 (metres per second)"};
        return {};
    });
});

static const Register<WaypointFollower> registerWaypointFollower("WaypointFollower", [](auto& t) {
    t.field("path", &WaypointFollower::path);
    t.field("speed", &WaypointFollower::speed);
    t.field("startIndex", &WaypointFollower::startIndex);
    t.check([](const WaypointFollower& f) -> FieldProblem {
        if (!f.path)
            return {"path", "a follower needs its WaypointPath"};
        if (f.startIndex < 0 || f.startIndex >= f.path->count())
            return {"startIndex", "no waypoint " + std::to_string(f.startIndex) + " on the path"};
        return {};
    });
});

}  // namespace dd
