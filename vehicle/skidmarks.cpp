/*
 * Turns sideways wheel slip into one mesh of dark strips. While a wheel slips, its emitter hands a
 * point to a shared ring of marks each physics step and keeps the returned number, passing it back
 * with the next point so the two join. Numbers keep counting up and the slot is the number modulo
 * the ring size, so the oldest marks are overwritten first. New marks only raise a flag; the late
 * update then rebuilds the whole mesh once, however many were added.
 */
#include "vehicle/skidmarks.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/record_codec.h"
#include "platform/object/type_registry.h"
#include "platform/object/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene_components.h"

namespace dd::vehicle {

namespace {
// Gives zero instead of dividing by almost nothing, so two marks at the same spot yield zero
// width, not NaN corners.
glm::vec3 unit(glm::vec3 v) {
    const float len = glm::length(v);
    return len < 0.00001f ? glm::vec3(0.0f) : v / len;
}
}  // namespace

void Skidmarks::awake() {
    // At least one slot, because mark numbers are taken modulo the ring size.
    skidmarks.assign(static_cast<std::size_t>(std::max(maxMarks, 1)), markSection{});
    if (auto* r = gameObject().getComponent<dd::MeshRenderer>()) {
        r->transparent = true;
        r->setMesh(std::make_shared<dd::Mesh>());
    }
}

void Skidmarks::start() {
    if (transform().position() != glm::vec3(0.0f)) {
        transform().setPosition(glm::vec3(0.0f));  // the strip is built in world space
    }
}

// Returns the new mark's number, to be passed back as lastIndex; -1 means no mark was added, and
// given as lastIndex it starts a new strip.
int Skidmarks::AddSkidMark(glm::vec3 pos, glm::vec3 normal, float intensity, int lastIndex) {
    intensity = std::min(intensity, 1.0f);
    if (intensity < 0.0f || skidmarks.empty()) {
        return -1;
    }
    const int ring = static_cast<int>(skidmarks.size());
    markSection& s = skidmarks[static_cast<std::size_t>(numMarks % ring)];
    s.pos = pos + normal * groundOffset;
    s.normal = normal;
    s.intensity = intensity;
    s.lastIndex = lastIndex;
    if (lastIndex != -1) {
        markSection& l = skidmarks[static_cast<std::size_t>(lastIndex % ring)];
        // Perpendicular to both the travel between the marks and the ground normal, so the strip
        // lies flat on the surface.
        const glm::vec3 x = unit(glm::cross(s.pos - l.pos, normal));
        s.posl = s.pos + x * markWidth * 0.5f;
        s.posr = s.pos - x * markWidth * 0.5f;
        s.tangent = glm::vec4(x, 1.0f);
        // A strip's first mark has no direction until the second arrives, so its tangent and edges
        // are filled in only now.
        if (l.lastIndex == -1) {
            l.tangent = s.tangent;
            l.posl = s.pos + x * markWidth * 0.5f;
            l.posr = s.pos - x * markWidth * 0.5f;
        }
    }
    updated = true;
    return numMarks++;
}

void Skidmarks::lateUpdate() {
    if (!skidmake) {
        // The emitters are added once, on the first late update; later frames need no search.
        for (dd::WheelCollider* w : gameObject().world().findObjectsOfType<dd::WheelCollider>()) {
            if (w->gameObject().getComponent<WheelSkidmarks>() == nullptr) {
                w->gameObject().addComponent<WheelSkidmarks>();
            }
        }
        skidmake = true;
    }
    if (updated) {
        updated = false;
        rebuild();
    }
}

void Skidmarks::rebuild() {
    auto* renderer = gameObject().getComponent<dd::MeshRenderer>();
    auto mesh = std::make_shared<dd::Mesh>();
    tangents_.clear();
    const int ring = static_cast<int>(skidmarks.size());
    const int count = std::min(numMarks, ring);
    // Counts quads written, not slots visited: skipped sections add no vertices, so the index base
    // must not follow i.
    int k = 0;
    for (int i = 0; i < count; ++i) {
        const markSection& s = skidmarks[static_cast<std::size_t>(i)];
        // Example: with 4 slots and numMarks 6, slot 1 holds mark 5, so a section linked to mark 1
        // is skipped; joining it would stretch a quad to an unrelated mark.
        if (s.lastIndex == -1 || s.lastIndex <= numMarks - ring) {
            continue;  // first point of a strip, or its previous point was overwritten
        }
        const markSection& l = skidmarks[static_cast<std::size_t>(s.lastIndex % ring)];
        mesh->positions.insert(mesh->positions.end(), {l.posl, l.posr, s.posl, s.posr});
        mesh->normals.insert(mesh->normals.end(), {l.normal, l.normal, s.normal, s.normal});
        tangents_.insert(tangents_.end(), {l.tangent, l.tangent, s.tangent, s.tangent});
        // Black with the intensity as alpha, so a quad fades from the previous mark's strength to
        // this one's.
        const glm::vec4 cl{0, 0, 0, l.intensity}, cs{0, 0, 0, s.intensity};
        mesh->colors.insert(mesh->colors.end(), {cl, cl, cs, cs});
        mesh->uvs.insert(mesh->uvs.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        const auto b = static_cast<std::uint32_t>(4 * k);
        mesh->indices.insert(mesh->indices.end(), {b, b + 2, b + 1, b + 2, b + 3, b + 1});
        ++k;
    }
    mesh->markChanged();
    if (renderer != nullptr) {
        renderer->setMesh(mesh);
    }
}

void WheelSkidmarks::start() {
    skidCaller = &dd::bodyRoot(gameObject());
    wheel_col = gameObject().getComponent<dd::WheelCollider>();
    skidmarks = gameObject().world().findObjectOfType<Skidmarks>();
    if (!skidmarks) {
        dd::log::info("No skidmarks object found. Skidmarks will not be drawn");
    }
}

void WheelSkidmarks::fixedUpdate() {
    Skidmarks* marks = skidmarks.get();
    dd::WheelCollider* wheel = wheel_col.get();
    if (wheel == nullptr) {
        return;
    }
    dd::WheelHit hit;
    const bool touching = wheel->GetGroundHit(hit);
    const float s = touching ? std::fabs(hit.sidewaysSlip) : 0.0f;
    if (s > startSlipValue) {
        if (marks == nullptr) {
            return;
        }
        glm::vec3 v(0.0f);
        if (dd::GameObject* root = skidCaller.get()) {
            if (auto* rb = root->getComponent<dd::Rigidbody>()) {
                v = rb->velocity();
            }
        }
        const float dt = static_cast<float>(engine().clock().deltaTime);
        // Slip 1.2 gives intensity 0.6, and 2 or more gives the full 1. The point is moved ahead
        // by two time steps of travel: at 20 m/s and dt 0.02 that is 0.8 m.
        lastSkidmark =
            marks->AddSkidMark(hit.point + 2.0f * v * dt, hit.normal, s * 0.5f, lastSkidmark);
    } else {
        // Dropping the number makes the next skid start a new strip instead of bridging the gap.
        lastSkidmark = -1;
    }
}

}  // namespace dd::vehicle

namespace dd {
// Stands ahead of the registrations because a specialisation must be declared before anything
// instantiates it.
template <>
struct RecordFields<vehicle::markSection> {
    using T = vehicle::markSection;
    static constexpr auto fields = std::make_tuple(
        std::pair{"pos", &T::pos}, std::pair{"normal", &T::normal},
        std::pair{"tangent", &T::tangent}, std::pair{"posl", &T::posl}, std::pair{"posr", &T::posr},
        std::pair{"intensity", &T::intensity}, std::pair{"lastIndex", &T::lastIndex});
};
}  // namespace dd

namespace dd::vehicle {

namespace {
const dd::Register<Skidmarks> registerSkidmarks("Skidmarks", [](auto& t) {
    t.field("maxMarks", &Skidmarks::maxMarks);
    t.field("markWidth", &Skidmarks::markWidth);
    t.field("groundOffset", &Skidmarks::groundOffset);
    t.field("numMarks", &Skidmarks::numMarks);
    t.field("skidmarks", &Skidmarks::skidmarks);
    t.field("updated", &Skidmarks::updated);
    t.field("skidmake", &Skidmarks::skidmake);
});
const dd::Register<WheelSkidmarks> registerWheelSkidmarks("WheelSkidmarks", [](auto& t) {
    t.field("skidCaller", &WheelSkidmarks::skidCaller);
    t.field("startSlipValue", &WheelSkidmarks::startSlipValue);
    t.field("skidmarks", &WheelSkidmarks::skidmarks);
    t.field("lastSkidmark", &WheelSkidmarks::lastSkidmark);
    t.field("wheel_col", &WheelSkidmarks::wheel_col);
});
}  // namespace

}  // namespace dd::vehicle
