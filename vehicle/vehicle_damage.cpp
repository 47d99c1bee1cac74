/*
 * Turns a collision's first contact and impact velocity into a strength, then pushes nearby mesh
 * vertices by it. start() must run first, as it collects the renderers and the squared range that
 * OnMeshForce reads. onCollisionEnter measures the hit and passes on a force of 0 to 1; a direct
 * call of OnMeshForce skips its distance and sound checks.
 */
#include "vehicle/vehicle_damage.h"

#include <algorithm>
#include <cmath>

#include "platform/base/math.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/physics/collider.h"

namespace dd::vehicle {

namespace {

// Gives zero for a vector shorter than 0.00001 instead of dividing by almost nothing, so the
// caller gets no movement rather than NaN.
glm::vec3 unit(glm::vec3 v) {
    const float len = glm::length(v);
    return len < 0.00001f ? glm::vec3(0.0f) : v / len;
}

// Spherical interpolation of directions (lengths interpolated linearly).
glm::vec3 slerpVector(glm::vec3 a, glm::vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) {
        return a + (b - a) * t;
    }
    const glm::vec3 ua = a / la, ub = b / lb;
    const float angle = std::acos(std::clamp(glm::dot(ua, ub), -1.0f, 1.0f));
    // For equal directions sin(angle) is zero and the division below would fail, so blend
    // linearly. Otherwise (2, 0, 0) and (0, 0, 4) at t = 0.5 give a direction of 45 degrees and a
    // length of 3.
    if (angle < 1e-5f) {
        return a + (b - a) * t;
    }
    const float s = std::sin(angle);
    const glm::vec3 dir = ua * (std::sin((1.0f - t) * angle) / s) + ub * (std::sin(t * angle) / s);
    return dir * (la + (lb - la) * t);
}

}  // namespace

void VehicleDamage::start() {
    meshfilters.clear();
    if (!optionalMeshList.empty()) {
        meshfilters = optionalMeshList;
    } else {
        for (dd::MeshRenderer* m : gameObject().getComponentsInChildren<dd::MeshRenderer>(true)) {
            meshfilters.emplace_back(m);
        }
    }
    // Computed once, so a later change of demolutionRange has no effect until start() runs again.
    sqrDemRange = demolutionRange * demolutionRange;
}

void VehicleDamage::onCollisionEnter(const dd::Collision& collision) {
    if (collision.contactCount == 0) {
        return;
    }
    const glm::vec3 v = collision.relativeVelocity;
    const glm::vec3 vd{v.x, v.y * YforceDamp, v.z};
    const glm::vec3 c = collision.contacts[0].point;
    const glm::vec3 n = collision.contacts[0].normal;
    colPointToMe = transform().position() - c;
    // The closer the contact normal points to the vehicle's origin, the more of the damped impact
    // speed counts; a glancing hit is weaker.
    colStrength = glm::length(vd) * glm::dot(n, unit(colPointToMe));
    dd::AudioSource* sound = crashSound.get();
    // A crash sound still playing holds back the dent too; with no source set, each hit beyond 3
    // units dents.
    if (glm::length(colPointToMe) > 3.0f && (sound == nullptr || !sound->isPlaying())) {
        if (sound != nullptr) {
            sound->volume = colStrength / 200.0f;
            sound->Play();
        }
        OnMeshForce(c, std::clamp(colStrength / maxCollisionStrength, 0.0f, 1.0f));
    }
}

void VehicleDamage::OnMeshForce(glm::vec4 p) {
    OnMeshForce(glm::vec3(p), p.w);
}

void VehicleDamage::OnMeshForce(glm::vec3 originPos, float force) {
    force = std::clamp(force, 0.0f, 1.0f);
    const glm::vec3 scale = transform().localScale();
    const glm::quat invRot = glm::inverse(transform().rotation());
    for (auto& ref : meshfilters) {
        dd::MeshRenderer* h = ref.get();
        if (h == nullptr) {
            continue;
        }
        dd::MeshPtr source = h->currentMesh();
        if (!source) {
            continue;
        }
        auto mesh = std::make_shared<dd::Mesh>(*source);  // this holder's own copy
        const glm::vec3 hp = h->transform().position();
        const glm::quat hr = h->transform().rotation();
        bool moved = false;
        for (glm::vec3& u : mesh->positions) {
            const glm::vec3 w = hp + hr * (u * scale);
            const glm::vec3 d = w - originPos;
            const float d2 = glm::dot(d, d);
            // Also keeps a range of 0 away from the division below, since d2 is never negative.
            if (d2 >= sqrDemRange) {
                continue;
            }
            // With range 0.5, a vertex 0.25 away has d2 = 0.0625 of 0.25, so falloff is 0.75; at
            // force 0.5 and maxMoveDelta 1 it moves 0.375.
            const float falloff = 1.0f - std::clamp(d2 / sqrDemRange, 0.0f, 1.0f);
            const glm::vec3 toOrigin{hp.x - w.x, 0.0f, hp.z - w.z};
            const glm::vec3 dir = unit(slerpVector(d, toOrigin, impactDirManipulator));
            u += invRot * (force * falloff * maxMoveDelta * dir);
            moved = true;
        }
        if (moved) {
            mesh->markChanged();
            h->setMesh(mesh);
        }
    }
}

namespace {
const dd::Register<VehicleDamage> registerVehicleDamage("VehicleDamage", [](auto& t) {
    using V = VehicleDamage;
    t.field("maxMoveDelta", &V::maxMoveDelta);
    t.field("maxCollisionStrength", &V::maxCollisionStrength);
    t.field("YforceDamp", &V::YforceDamp);
    t.field("demolutionRange", &V::demolutionRange);
    t.field("impactDirManipulator", &V::impactDirManipulator);
    t.field("optionalMeshList", &V::optionalMeshList);
    t.field("crashSound", &V::crashSound);
    t.field("meshfilters", &V::meshfilters);
    t.field("sqrDemRange", &V::sqrDemRange);
    t.field("colPointToMe", &V::colPointToMe);
    t.field("colStrength", &V::colStrength);
});
}  // namespace

}  // namespace dd::vehicle
