#pragma once
// The player vehicle's controller: turns the driver's input (the HUD's UIManager.race, brake
// and gear: the record of core/driver_input.h, which the step takes as its argument) into steering, motor and brake torques on four
// suspension wheels every physics step, with an engine RPM and torque curve, a gear table, a
// timed boost, a centre of mass that leans with throttle and steering, slip-dependent grip,
// lights, sounds and wheel effects.
//
// The step runs in this order (fixedUpdate): speed and sudden-stop slip, centre of mass,
// input (the driver's input is copied once, here), the steering-wheel model, automatic shift
// requests, reverse handling and body lean, lights, wantedRPM, the per-wheel pass (engine
// feedback, brakes and slip, grip, boost, visual wheel, ground contact), engine RPM, torque,
// the second per-wheel pass (motor torque and steer angle), engine sound.
//
// The rules of each concern are plain functions, read and tested alone: the drivetrain
// (vehicle/drivetrain.h: ratios, RPM, torque, shift rules, boost), the tyres (vehicle/tyres.h:
// brakes, slip, grip), the steering (vehicle/steering.h), the lights and sounds
// (vehicle/lights_sound.h) and the wheel effects (vehicle/wheel_effects.h). The component
// keeps the scene's fields, feeds them in and applies the results: set-up, input, shifts,
// lights and sound in vehicle_control.cpp, the per-wheel passes in vehicle_wheels.cpp, wheel
// effects and visual wheels in vehicle_effects.cpp.
#include <array>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/base/color.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/scene_components.h"
#include "vehicle/drivetrain.h"

namespace dd {
class Rigidbody;
}

namespace dd::core {
struct DriverInput;
}

namespace dd::vehicle {

enum class ControlMode : int { simple = 1, touch = 2 };

/// Visual wheels and driven axles.
struct ConnectWheel {
    bool frontWheelDrive = true;
    dd::ObjectRef frontRight, frontLeft;
    bool backWheelDrive = true;
    dd::ObjectRef backRight, backLeft;
};

struct WheelSetting {
    float Radius = 0.4f;     ///< metres
    float Weight = 1000.0f;  ///< kg
    float Distance = 0.2f;   ///< suspension travel, metres
};

struct CarWheels {
    ConnectWheel wheels;
    WheelSetting setting;
};

struct CarLights {
    std::vector<dd::ComponentRef<dd::Light>> brakeLights;
    std::vector<dd::ComponentRef<dd::Light>> reverseLights;
};

struct CarSounds {
    dd::ComponentRef<dd::AudioSource> nitro;
    dd::ComponentRef<dd::AudioSource> switchGear;
};

struct CarParticles {
    dd::TemplateRef brakeParticlePerfab;  ///< must carry a particle emitter
    dd::ComponentRef<dd::ParticleEmitter> shiftParticle1, shiftParticle2;
};

/// One surface kind the wheels recognise by the tag of the collider under them.
struct HitGround {
    std::string tag = "street";
    bool grounded = false;
    std::string brakeSound;   ///< clip resource path
    std::string groundSound;  ///< clip resource path
    dd::Color brakeColor;
};

struct CarSetting {
    bool showNormalGizmos = false;
    dd::ObjectRef carSteer;
    std::vector<HitGround> hitGround;
    float springs = 25000.0f;
    float dampers = 1500.0f;
    float carPower = 120.0f;
    float shiftPower = 150.0f;
    float brakePower = 8000.0f;
    glm::vec3 shiftCentre{0.0f, -0.8f, 0.0f};
    float maxSteerAngle = 25.0f;
    float shiftDownRPM = 1500.0f;
    float shiftUpRPM = 2500.0f;
    float idleRPM = 500.0f;
    float stiffness = 2.0f;
    bool automatic = true;
    std::vector<float> gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};
};

struct WheelComponent {
    dd::ObjectRef wheel;
    dd::ComponentRef<dd::WheelCollider> collider;
    glm::vec3 startPos{0.0f};
    float rotation = 0.0f;   ///< degrees, [0, 360]
    float rotation2 = 0.0f;  ///< degrees
    float maxSteer = 0.0f;   ///< degrees
    bool drive = false;
    float pos_y = 0.0f;
};

class VehicleControl : public dd::Behaviour {
  public:
    ControlMode controMode = ControlMode::simple;
    bool active = false;
    CarWheels carWheels;
    CarLights carLights;
    CarSounds carSounds;
    CarParticles carParticles;
    CarSetting carSetting;
    float steer = 0.0f;
    float accel = 0.0f;
    bool brake = false;
    bool shifmotor = false;
    float curTorque = 100.0f;
    float powerShift = 100.0f;
    bool shift = false;
    float speed = 0.0f;
    float lastSpeed = -10.0f;
    std::vector<float> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                       1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                       0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250.0f;
    float shiftDelay = 0.0f;
    dd::ComponentRef<dd::AudioSource> audioSource;
    int currentGear = 1;
    float motorRPM = 0.0f;
    float wantedRPM = 0.0f;
    float w_rotate = 0.0f;
    float slip = 0.0f;
    float slip2 = 0.0f;
    std::vector<dd::ObjectRef> Particle = std::vector<dd::ObjectRef>(4);
    glm::vec3 steerCurAngle{0.0f};
    dd::ComponentRef<dd::Rigidbody> myRigidbody;
    std::vector<WheelComponent> wheels;
    float accelFwd = 0.0f;
    float accelBack = 0.0f;
    float steerAmount = 0.0f;

    void awake() override;
    /// Steps the vehicle on a copy of the run's driver input.
    void fixedUpdate() override;
    /// One physics step driven by `input` (race, brake and gear; steering and the boost keys
    /// come from the engine's input).
    void step(const core::DriverInput& input);
    void onCollisionEnter(const dd::Collision& collision) override;
    void onCollisionStay(const dd::Collision& collision) override;

    /// Creates the physics wheel object for a visual wheel (maxSteer in degrees).
    WheelComponent SetWheelComponent(dd::Transform& wheel, float maxSteer, bool drive, float pos_y);
    /// Takes `hudGear`, the gear chosen on the HUD, if the up-shift delay allows (1 s of delay
    /// after).
    void ShiftUp(int hudGear);
    /// Takes `hudGear` if the down-shift delay allows (0.1 s of delay after).
    void ShiftDown(int hudGear);
    /// Touch-mode inputs.
    void CarAccelForward(float amount) { accelFwd = amount; }
    void CarAccelBack(float amount) { accelBack = amount; }
    void CarSteer(float amount) { steerAmount = amount; }
    void CarHandBrake(bool on) { brake = on; }
    void CarShift(bool on) { shift = on; }

    /// Suffix of the physics wheel objects' names.
    static constexpr const char* kWheelSuffix = "_WheelCollider";

  private:
    bool anyAxleDriven() const;
    float sceneTime() const;
    /// Takes `hudGear` if the drivetrain accepts the request now; plays the gear sound.
    void requestShift(dd::vehicle::drivetrain::Shift request, int hudGear);
    void readInput(const core::DriverInput& input);
    void reverseAndLean();
    void engineFeedback(const WheelComponent& w, float& r, int& n);
    // wheels and grip
    void brakesAndSlip(int i, WheelComponent& w);
    void grip(WheelComponent& w);
    void spinAndSteerVisual(WheelComponent& w, float dt);
    void motorAndSteer(WheelComponent& w, float torque);
    // lights and sound
    void lights();
    void boost(float dt);
    void engineSound();
    // effects
    void groundContact(int i, WheelComponent& w, float dt);

    bool noAudioLogged_ = false;
    float shapedSteer_ = 0.0f;  // the driver's steering after vehicle/steering_input.h
};

}  // namespace dd::vehicle
