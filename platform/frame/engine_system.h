#pragma once
// What a subsystem (physics, renderer, window and input backend, audio) plugs into the frame.
// The engine calls these at fixed points of the frame; a system that does not care about a
// point leaves it empty.

namespace dd {

class GameObject;

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    /// Frame step 1: poll the window and devices.
    virtual void poll() {}
    /// Frame step 2, once per physics step after the physics-step moments: step the world
    /// (dt seconds of scaled time, 0.02) and dispatch trigger and collision moments.
    virtual void physicsStep(double /*dt*/) {}
    /// Frame step 7: draw (windowed only).
    virtual void render() {}
    /// An object was moved by a script or scenario set-up; bodies under it come to rest there.
    virtual void objectPlaced(GameObject& /*object*/) {}
    /// A new scene has just been put into the world.
    virtual void sceneLoaded() {}
};

}  // namespace dd
