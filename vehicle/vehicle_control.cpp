/*
 * Runs one vehicle through each fixed step, from the driver's input to the torque and steering of
 * its wheel colliders. awake builds a collider object for each visual wheel that is set, and step
 * then works through a fixed order: speed, input, gearbox, lean, lights, wheels, engine, sound.
 * The stages hand results on through members such as accel, steer, slip and curTorque, so moving
 * one stage changes what the later ones read. Collisions with another vehicle feed in from outside
 * the step, by raising that vehicle's slip2, which its own step then wears down.
 */
#include "vehicle/vehicle_control.h"

#include <algorithm>
#include <cmath>

#include "core/driver_input.h"
#include "platform/base/log.h"
#include "platform/base/math.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/lights_sound.h"
#include "vehicle/speed_units.h"
#include "vehicle/steering.h"
#include "vehicle/steering_input.h"
#include "vehicle/vehicle_records.h"

namespace dd::vehicle {

using dd::math::stepToward;

bool VehicleControl::anyAxleDriven() const {
    return carWheels.wheels.frontWheelDrive || carWheels.wheels.backWheelDrive;
}

float VehicleControl::sceneTime() const {
    return static_cast<float>(engine().clock().timeSinceLevelLoad());
}

// The collider sits on a new child of the vehicle, at the visual wheel's position but with the
// vehicle's rotation, so a wheel model authored with a turned pivot does not tilt it. startPos is
// read last because it is local to the parent and position set just before; pos_y comes from it,
// not from the unnamed parameter.
WheelComponent VehicleControl::SetWheelComponent(dd::Transform& wheel, float maxSteer, bool drive,
                                                 float /*pos_y*/) {
    dd::GameObject& obj =
        gameObject().world().createObject(wheel.gameObject().name() + kWheelSuffix);
    obj.transform().setParent(&transform(), true);
    obj.transform().setPosition(wheel.position());
    obj.transform().setRotation(transform().rotation());
    obj.setLayer(gameObject().layer());
    auto& collider = obj.addComponent<dd::WheelCollider>();
    WheelComponent w;
    w.wheel = &wheel.gameObject();
    w.collider = &collider;
    w.drive = drive;
    w.maxSteer = maxSteer;
    w.startPos = obj.transform().localPosition();
    w.pos_y = w.startPos.y;
    return w;
}

void VehicleControl::awake() {
    myRigidbody = dd::bodyRoot(gameObject()).getComponent<dd::Rigidbody>();
    wheels.clear();
    const ConnectWheel& cw = carWheels.wheels;
    const float steerLock = carSetting.maxSteerAngle;
    // The slot order, front right, front left, back right, back left, fixes the index that step
    // passes to brakesAndSlip and groundContact. A wheel left out moves those after it down by
    // one. The back wheels get lock 0.
    struct Slot {
        const dd::ObjectRef* wheel;
        float maxSteer;
        bool drive;
    } slots[4] = {{&cw.frontRight, steerLock, cw.frontWheelDrive},
                  {&cw.frontLeft, steerLock, cw.frontWheelDrive},
                  {&cw.backRight, 0.0f, cw.backWheelDrive},
                  {&cw.backLeft, 0.0f, cw.backWheelDrive}};
    for (const Slot& s : slots) {
        dd::GameObject* visual = s.wheel->get();
        if (visual == nullptr) {
            dd::log::error("VehicleControl on \"" + gameObject().path() +
                           "\": a visual wheel is not set; that wheel is left out");
            continue;
        }
        wheels.push_back(SetWheelComponent(visual->transform(), s.maxSteer, s.drive, 0.0f));
    }
    if (dd::GameObject* st = carSetting.carSteer.get()) {
        // Captured once, before step turns the model: each step computes the angles afresh from
        // this rest pose, so the turning never accumulates.
        steerCurAngle = st->transform().localEulerAngles();
    }
    for (WheelComponent& w : wheels) {
        dd::WheelCollider& c = *w.collider;
        c.suspensionDistance = carWheels.setting.Distance;
        c.suspensionSpring.spring = carSetting.springs;
        c.suspensionSpring.damper = carSetting.dampers;
        c.radius = carWheels.setting.Radius;
        c.mass = carWheels.setting.Weight;
        c.forwardFriction.asymptoteValue = 5000.0f;
        c.forwardFriction.extremumSlip = 2.0f;
        c.forwardFriction.asymptoteSlip = 20.0f;
        c.forwardFriction.stiffness = carSetting.stiffness;
        c.sidewaysFriction.asymptoteValue = 7500.0f;
        c.sidewaysFriction.asymptoteSlip = 2.0f;
        c.sidewaysFriction.stiffness = carSetting.stiffness;
    }
    Particle.resize(4);
    audioSource = gameObject().getComponent<dd::AudioSource>();
    // The flag limits the message to once per component; without a source engineSound simply
    // returns.
    if (!audioSource && !noAudioLogged_) {
        dd::log::info("No audio please add one");
        noAudioLogged_ = true;
    }
}

// Touch mode takes throttle and steering from the setters and returns early, so it bypasses both
// the speed shaping and the gear keys.
void VehicleControl::readInput(const core::DriverInput& input) {
    if (controMode == ControlMode::touch) {
        // Forward wins when both setters are non-zero.
        accel = accelFwd != 0.0f ? accelFwd : accelBack;
        steer = steering::fromTouch(steer, steerAmount);
        return;
    }
    if (controMode != ControlMode::simple) {
        return;  // any other mode reads no input
    }
    // Cleared first, so a vehicle that is inactive or has no driven axle does not keep the
    // previous step's throttle, brake or boost.
    accel = 0.0f;
    brake = false;
    shift = false;
    const dd::Input& in = engine().input();
    if (active && anyAxleDriven()) {
        shift = in.key(dd::Key::LeftShift) || in.key(dd::Key::RightShift);
        // The steering model takes the driver's input shaped for the truck's speed, from the
        // keys and pad (the horizontal axis) or from the tilt (scaled by its sensitivity).
        const bool tilt = in.hasTiltSensor();
        const float raw =
            tilt ? in.acceleration().x / dd::vehicle::steering_input::kTiltFull : in.horizontal();
        // The shaping works in m/s. With a lock of 25°, a tilt of 0.25 g gives raw 0.5 and curve
        // 0.275; speed 27 is 10 m/s, where the limit is about 0.27, so wanted is about 0.075.
        const float v = speed / dd::vehicle::kSpeedPerMetrePerSecond;
        const float wanted = dd::vehicle::steering_input::target(raw, v, carSetting.maxSteerAngle);
        const float dt = static_cast<float>(engine().clock().deltaTime);
        shapedSteer_ = dd::vehicle::steering_input::follow(shapedSteer_, wanted, v, dt);
        // The shaped value is passed as both axis and tilt: on a desktop steer still moves toward
        // it by at most 0.27 a step, while with a tilt sensor it is taken as it is.
        steer = steering::fromAxis(steer, shapedSteer_, tilt, shapedSteer_);
        accel = input.race;
        brake = input.brake;
    }
    if (!carSetting.automatic) {
        if (in.keyDown(dd::Key::PageUp)) {
            requestShift(drivetrain::Shift::up, input.gear);
        }
        if (in.keyDown(dd::Key::PageDown)) {
            requestShift(drivetrain::Shift::down, input.gear);
        }
    }
}

void VehicleControl::fixedUpdate() {
    // The driver's controls as they are now, for the whole step.
    const core::DriverInput input = core::driverInput();
    step(input);
}

// Does nothing without a rigidbody. The automatic gearbox must see accel as the driver gave it, so
// it runs before reverseAndLean rewrites accel for the lights, wheels and sound.
void VehicleControl::step(const core::DriverInput& input) {
    dd::Rigidbody* body = myRigidbody.get();
    if (body == nullptr) {
        return;
    }
    const float dt = static_cast<float>(engine().clock().deltaTime);
    // 1. Speed; a sudden stop loosens the tyres.
    speed = 2.7f * glm::length(body->velocity());
    // A drop of more than 10 units (about 3.7 m/s) within one step counts as a sudden stop:
    // falling from 90 to 60 sets slip to 6. A slip already at 10 or more is left alone.
    if (speed < lastSpeed - 10.0f && slip < 10.0f) {
        slip = lastSpeed / 15.0f;
    }
    lastSpeed = speed;
    // Grip lost to a collision returns by 0.1 a step, so a slip2 of 5 lasts about 50 steps.
    if (slip2 != 0.0f) {
        slip2 = stepToward(slip2, 0.0f, 0.1f);
    }
    // 2. Centre of mass as the previous step left it.
    body->centerOfMass = carSetting.shiftCentre;
    // 3, 4. Input.
    readInput(input);
    // Needed for touch and the other modes, where readInput does not check for a driven axle.
    if (!anyAxleDriven()) {
        accel = 0.0f;
    }
    // 5. Steering-wheel model.
    if (dd::GameObject* st = carSetting.carSteer.get()) {
        st->transform().setLocalEulerAngles(steering::steeringWheelAngles(steerCurAngle, steer));
    }
    // 6, 7. Gearbox requests, reverse and body lean.
    if (carSetting.automatic) {
        requestShift(drivetrain::automaticShift({currentGear, accel, speed, motorRPM, brake,
                                                 carSetting.shiftUpRPM, carSetting.shiftDownRPM}),
                     input.gear);
    }
    // The lean written here reaches the body at the start of the next step.
    reverseAndLean();
    // 8. Lights.
    lights();
    // 9.
    wantedRPM = accel * 200.0f * 0.1f + wantedRPM * 0.9f;
    // 10. Per wheel.
    float r = 0.0f;
    // r sums the driven wheels' rpm and n counts them; n stays 0 when no driven wheel has a
    // collider.
    int n = 0;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelComponent& w = wheels[i];
        if (!w.collider) {
            continue;
        }
        if (w.drive) {
            engineFeedback(w, r, n);
        }
        brakesAndSlip(static_cast<int>(i), w);
        grip(w);
        // Called once per wheel with the full dt, so the boost's rates depend on how many wheels
        // have colliders.
        boost(dt);
        spinAndSteerVisual(w, dt);
        groundContact(static_cast<int>(i), w, dt);
    }
    // 11, 12. Engine RPM and torque.
    const float ratio = drivetrain::gearRatio(carSetting.gears, currentGear);
    motorRPM = drivetrain::nextEngineRPM(motorRPM, r, n, ratio);
    // Uses the curTorque that boost left and the motorRPM just computed.
    const float torque =
        drivetrain::engineTorque(efficiencyTable, efficiencyTableStep, motorRPM, ratio, curTorque);
    // 13. Motor torque and steering.
    for (WheelComponent& w : wheels) {
        if (w.collider) {
            motorAndSteer(w, torque);
        }
    }
    // 14. Engine sound.
    engineSound();
}

void VehicleControl::ShiftUp(int hudGear) {
    requestShift(drivetrain::Shift::up, hudGear);
}

void VehicleControl::ShiftDown(int hudGear) {
    requestShift(drivetrain::Shift::down, hudGear);
}

// The request only decides whether acceptShift allows a change; the gear engaged is the caller's
// hudGear. A refusal changes nothing and plays no sound.
void VehicleControl::requestShift(drivetrain::Shift request, int hudGear) {
    const float t = sceneTime();
    const auto next = drivetrain::acceptShift(
        request, currentGear, static_cast<int>(carSetting.gears.size()), t, shiftDelay);
    if (!next) {
        return;
    }
    if (dd::AudioSource* s = carSounds.switchGear.get(); s != nullptr && !s->isPlaying()) {
        s->Play();
    }
    currentGear = hudGear;
    // Handed back to acceptShift with the next request, together with the scene time.
    shiftDelay = *next;
}

void VehicleControl::reverseAndLean() {
    carSetting.shiftCentre.z = drivetrain::throttleLean(currentGear, accel);
    // Comes after throttleLean, which needs the throttle before it is converted for reverse.
    accel = drivetrain::reverseThrottle(currentGear, accel, speed,
                                        drivetrain::gearRatio(carSetting.gears, 0));
    carSetting.shiftCentre.x = steering::turnLean(steer, speed);
}

void VehicleControl::engineFeedback(const WheelComponent& w, float& r, int& n) {
    r += drivetrain::drivenWheelRpm(w.collider->rpm(), brake, currentGear, accel,
                                    carSetting.idleRPM);
    if (drivetrain::revvingAgainstBrake(brake, currentGear)) {
        // The body rocks, sampled at this step's own time (two steps of one slow frame must
        // not share a point of the wave).
        const float t = static_cast<float>(engine().clock().fixedTime);
        // Replaces the throttle lean that reverseAndLean set earlier in the step; r already
        // includes this wheel.
        carSetting.shiftCentre.z = drivetrain::brakeRock(t, accel, r);
    }
    ++n;
}

void VehicleControl::lights() {
    const auto fade = [](std::vector<dd::ComponentRef<dd::Light>>& lamps, bool lit) {
        for (auto& l : lamps) {
            if (dd::Light* light = l.get()) {
                light->intensity = lights_sound::lampIntensity(light->intensity, lit);
                // A lamp faded fully out is switched off, and comes back on as soon as its
                // intensity rises.
                light->setEnabled(light->intensity != 0.0f);
            }
        }
    };
    fade(carLights.brakeLights, lights_sound::brakeLampsLit(brake, accel, speed));
    fade(carLights.reverseLights, lights_sound::reverseLampsLit(currentGear, speed));
}

void VehicleControl::boost(float dt) {
    // A snapshot, so that the decision to boost and the next state both start from the same
    // values.
    const drivetrain::Boost before{shifmotor, powerShift, curTorque};
    const bool on = drivetrain::boosting(before, shift, currentGear, speed, steer);
    const drivetrain::Boost after =
        drivetrain::nextBoost(before, on, dt, carSetting.carPower, carSetting.shiftPower);
    shifmotor = after.armed;
    powerShift = after.reserve;
    curTorque = after.torque;
    if (dd::AudioSource* nitro = carSounds.nitro.get()) {
        nitro->volume = lights_sound::nitroVolume(nitro->volume, on, dt);
        if (on && !nitro->isPlaying()) {
            nitro->Play();
        } else if (!on && nitro->volume == 0.0f) {
            // Stopped only once the fade has reached silence, so the sound is not cut off.
            nitro->Stop();
        }
    }
    for (dd::ParticleEmitter* e :
         {carParticles.shiftParticle1.get(), carParticles.shiftParticle2.get()}) {
        if (e != nullptr) {
            // powerShift is already the new reserve here, so the flames die down once it is used
            // up, even with boost still on.
            e->emissionRate = lights_sound::flameRate(e->emissionRate, on && powerShift > 0.0f, dt);
        }
    }
}

void VehicleControl::engineSound() {
    dd::AudioSource* s = audioSource.get();
    if (s == nullptr) {
        return;
    }
    s->pitch = lights_sound::enginePitch(motorRPM, carSetting.idleRPM, carSetting.shiftUpRPM);
    s->volume = lights_sound::engineVolume(s->volume, accel);
}

// Reacts only to other vehicles, found through the body root since the part hit may be a child.
// The other one loses grip by the impact speed, at most 10, and this one's motion is damped.
void VehicleControl::onCollisionEnter(const dd::Collision& collision) {
    if (collision.gameObject == nullptr) {
        return;
    }
    auto* other = dd::bodyRoot(*collision.gameObject).getComponent<VehicleControl>();
    if (other == nullptr) {
        return;
    }
    other->slip2 = std::min(glm::length(collision.relativeVelocity), 10.0f);
    if (dd::Rigidbody* body = myRigidbody.get()) {
        const glm::vec3 w = body->angularVelocity();
        // Spin about x and z is reversed and halved, which counters tipping over; spin about y is
        // only halved. For example (1, 2, 0) becomes (-0.5, 1, 0).
        body->setAngularVelocity({-0.5f * w.x, 0.5f * w.y, -0.5f * w.z});
        glm::vec3 v = body->velocity();
        v.y *= 0.5f;
        body->setVelocity(v);
    }
}

void VehicleControl::onCollisionStay(const dd::Collision& collision) {
    if (collision.gameObject == nullptr) {
        return;
    }
    if (auto* other = dd::bodyRoot(*collision.gameObject).getComponent<VehicleControl>()) {
        // Rewritten for as long as contact lasts, replacing the value from the first impact, so
        // the fade in step only gets going after the vehicles part.
        other->slip2 = 5.0f;
    }
}

}  // namespace dd::vehicle
