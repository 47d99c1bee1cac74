// Wheel effects: the per-wheel dust and skid particles and sounds chosen by the surface under
// the wheel, the visual wheel's height on its suspension, and the push down of an airborne
// wheel.

#include "platform/base/math.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/vehicle_control.h"
#include "vehicle/wheel_effects.h"

namespace dd::vehicle {

// Handles one wheel for one step. On the ground the collider's tag selects clip, colour and
// particle state before the visual height is set; in the air the particles stop and the wheel
// hangs down. A wheel without a visual object gets no new effect and no height, but its push on
// the body still applies.
void VehicleControl::groundContact(int i, WheelComponent& w, float dt) {
    dd::WheelCollider& c = *w.collider;
    dd::GameObject* visual = w.wheel.get();
    glm::vec3 p = visual != nullptr ? visual->transform().localPosition() : glm::vec3(0.0f);
    dd::WheelHit hit;
    auto& slot = Particle[static_cast<std::size_t>(i)];
    if (c.GetGroundHit(hit)) {
        if (!carParticles.brakeParticlePerfab.empty()) {
            // The effect is made on the wheel's first ground contact and kept in its slot; if
            // instantiation fails, the slot stays empty and the next grounded step tries again.
            if (!slot && visual != nullptr) {
                dd::GameObject* fx =
                    gameObject().world().instantiate(carParticles.brakeParticlePerfab.path);
                if (fx != nullptr) {
                    fx->transform().setPosition(visual->transform().position());
                    fx->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                    fx->setName("WheelParticle");
                    fx->transform().setParent(&transform(), true);
                    // The surface code below needs both an emitter and an audio source and is
                    // skipped if either is missing.
                    fx->addComponent<dd::AudioSource>();
                    slot = fx;
                }
            }
            dd::GameObject* fx = slot.get();
            dd::ParticleEmitter* e =
                fx ? fx->getComponentInChildren<dd::ParticleEmitter>(true) : nullptr;
            dd::AudioSource* s = fx ? fx->getComponent<dd::AudioSource>() : nullptr;
            if (e != nullptr && s != nullptr) {
                bool grounded = false;
                const std::string* tag = hit.collider ? &hit.collider->gameObject().tag() : nullptr;
                // There is no early exit, so when two entries share a tag the last one decides
                // grounded and the colour. Without a match grounded stays false and the clip is
                // left alone.
                for (const HitGround& g : carSetting.hitGround) {
                    if (tag == nullptr || g.tag != *tag) {
                        continue;
                    }
                    grounded = g.grounded;
                    // A skid clip replaces the current one at once, while the ground clip waits
                    // until the source is silent.
                    if (wheel_effects::skidSound(brake, hit.sidewaysSlip, speed)) {
                        s->clip = g.brakeSound;
                    } else if (s->clip != g.groundSound && !s->isPlaying()) {
                        s->clip = g.groundSound;
                    }
                    e->startColor = g.brakeColor;
                }
                switch (
                    wheel_effects::dust(grounded, speed, brake, hit.sidewaysSlip, accel, i >= 2)) {
                    case wheel_effects::Dust::rolling:
                        e->emitting = true;
                        s->volume = 0.5f;
                        if (!s->isPlaying()) {
                            s->Play();
                        }
                        break;
                    case wheel_effects::Dust::quiet:
                        e->emitting = false;
                        // Fades instead of cutting off: at dt 0.02 the factor is 0.2, so a volume
                        // of 0.5 goes to 0.4, then 0.32.
                        s->volume = dd::math::lerp(s->volume, 0.0f, dt * 10.0f);
                        break;
                    case wheel_effects::Dust::skidding:
                        if (!s->isPlaying()) {
                            s->Play();
                        }
                        e->emitting = true;
                        s->volume = wheel_effects::skidVolume(speed);
                        break;
                    case wheel_effects::Dust::unchanged:
                        break;
                }
            }
        }
        if (visual != nullptr) {
            // A scale of zero counts as 1, because it is a divisor below.
            const float sx = transform().localScale().x != 0.0f ? transform().localScale().x : 1.0f;
            // Height of the wheel above the contact along the vehicle's up axis, divided by the
            // scale to match the local p.y: 0.8 at scale 2 becomes 0.4.
            const float d =
                glm::dot(visual->transform().position() - hit.point, transform().up() / sx);
            p.y = wheel_effects::wheelHeight(p.y, d, c.radius, w.pos_y);
        }
    } else {
        if (dd::GameObject* fx = slot.get()) {
            if (auto* e = fx->getComponentInChildren<dd::ParticleEmitter>(true)) {
                e->emitting = false;
            }
        }
        // Full suspension travel: a start height of 0.5 with Distance 0.2 gives 0.3.
        p.y = w.startPos.y - carWheels.setting.Distance;
        // Added for each airborne wheel, so two wheels off the ground add 10000 downward.
        if (dd::Rigidbody* body = myRigidbody.get()) {
            body->addForce(glm::vec3(0.0f, -5000.0f, 0.0f));
        }
    }
    if (visual != nullptr) {
        visual->transform().setLocalPosition(p);
    }
}

}  // namespace dd::vehicle
