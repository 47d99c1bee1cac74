#include "vehicle/vehicle_camera.h"

#include <algorithm>
#include <cmath>

#include "core/scene_helpers.h"
#include "core/driver_input.h"
#include "platform/base/math.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/physics/physics_system.h"
#include "platform/render/scene_components.h"
#include "vehicle/vehicle_control.h"

namespace dd::vehicle {

float chaseFieldOfView(float speed) {
    // Speed 100 gives 70 degrees; from 300 on it stays at 90.
    return std::clamp(speed / 10.0f + 60.0f, 60.0f, 90.0f);
}

void VehicleCamera::CameraSwitch() {
    ++Switch;
    // With two view points Switch runs 0, 1, 2, 0; with none it returns to 0 at once.
    if (Switch > static_cast<int>(cameraSwitchView.size())) {
        Switch = 0;
    }
}

float VehicleCamera::AdjustLineOfSight(glm::vec3 origin, glm::vec3 direction) {
    // An empty mask hits nothing: the full distance, without asking the physics world.
    const auto mask = static_cast<std::uint32_t>(lineOfSightMask);
    dd::PhysicsSystem* physics = engine().system<dd::PhysicsSystem>();
    dd::physics::RayHit hit;
    // The ray's reach is distance, whatever the length of direction, which is normalised; a
    // near-zero one is refused because normalising it would divide by about zero.
    if (mask == 0 || physics == nullptr || glm::length(direction) < 1e-6f ||
        !physics->raycast(origin, glm::normalize(direction), distance, mask, hit)) {
        return distance;
    }
    return hit.distance;
}

void VehicleCamera::Shake(float seconds) {
    shakeLeft_ = shakeLength_ = std::max(0.0f, seconds);
    shakeTime_ = 0.0f;
}

void VehicleCamera::applyShake(float dt) {
    if (shakeLeft_ <= 0.0f)
        return;
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    shakeTime_ += dt;
    // Two fast waves out of step: a jolt that fades to nothing, the same on every run.
    const float amplitude = 0.25f * shakeLeft_ / shakeLength_;
    const glm::vec3 jolt{std::sin(shakeTime_ * 61.0f), std::sin(shakeTime_ * 47.0f + 1.3f), 0.0f};
    dd::Transform& self = transform();
    self.setPosition(self.position() + dd::math::rotate(self.rotation(), jolt * amplitude));
}

void VehicleCamera::update() {
    follow(core::driverInput());
}

void VehicleCamera::follow(core::DriverInput& input) {
    dd::Engine& e = engine();
    const dd::Input& in = e.input();
    if (in.keyDown(dd::Key::R)) {
        core::scene::restartLevel(
            engine());  // as the pause menu's restart: running and audible again
    }
    dd::GameObject* t = target.get();
    const VehicleControl* control = t ? t->getComponent<VehicleControl>() : nullptr;
    if (control == nullptr) {
        return;  // always wired to a vehicle in the scenes
    }
    const float speed = control->speed;
    if (auto* cam = gameObject().getComponent<dd::Camera>()) {
        cam->fieldOfView = dd::vehicle::chaseFieldOfView(speed);
    }
    // The C key works the HUD's camera button (its shortcut), so it arrives here as the
    // button's request: reading the key as well would switch twice per press.
    if (input.takeCameraRequest()) {
        CameraSwitch();
    }
    const float dt = static_cast<float>(e.clock().deltaTime);
    dd::Transform& self = transform();
    if (Switch >= 1) {
        // A view number past the list (set from a scene or by another component) has no view
        // point to go to: the camera stays where it is until the next switch.
        const auto k = static_cast<std::size_t>(Switch - 1);
        dd::GameObject* view = k < cameraSwitchView.size() ? cameraSwitchView[k].get() : nullptr;
        if (view == nullptr) {
            return;
        }
        self.setPosition(view->transform().position());
        const float f = std::min(1.0f, dt * 5.0f);
        const glm::quat from = self.rotation(), to = view->transform().rotation();
        // Normalised linear blend, the short way round.
        const glm::quat toNear = glm::dot(from, to) < 0.0f ? -to : to;
        self.setRotation(glm::normalize(from * (1.0f - f) + toNear * f));
        applyShake(dt);
        return;
    }
    const float current = self.eulerAngles().y;
    const float wanted = t->transform().eulerAngles().y;
    const float yaw = dd::math::smoothDampAngle(current, wanted, yVelocity, smooth, dt);
    self.setEulerAngles({Angle, yaw, 0.0f});
    self.setPosition(t->transform().position() + glm::vec3(0.0f, height, 0.0f) +
                     distance * dd::math::rotate(self.rotation(), {0.0f, 0.0f, -1.0f}));
    applyShake(dt);
}

static const dd::Register<VehicleCamera> registerVehicleCamera("VehicleCamera", [](auto& t) {
    t.field("target", &VehicleCamera::target);
    t.field("smooth", &VehicleCamera::smooth);
    t.field("distance", &VehicleCamera::distance);
    t.field("height", &VehicleCamera::height);
    t.field("Angle", &VehicleCamera::Angle);
    t.field("cameraSwitchView", &VehicleCamera::cameraSwitchView);
    t.field("lineOfSightMask", &VehicleCamera::lineOfSightMask);
    t.field("yVelocity", &VehicleCamera::yVelocity);
    t.field("Switch", &VehicleCamera::Switch);
    t.op("CameraSwitch", &VehicleCamera::CameraSwitch);
    t.op("Shake", &VehicleCamera::Shake);
});

}  // namespace dd::vehicle
