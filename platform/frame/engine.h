#pragma once
// The engine: one frame at a time, in this order (the frame contract):
//
//   1. poll input and the window (systems' poll; UI pointer events fire button handlers;
//      focus changes fire onApplicationPause)
//   2. physics: the scaled frame time is added to the physics' time; while the whole 0.02 s
//      steps run so far fall short of it, one more step: every fixedUpdate moment, then the
//      physics world's step and its contact moments (a frame at time scale 0 adds nothing)
//   3. start moments of behaviours enabled since the last frame
//   4. update moments
//   5. due calls scheduled by name, then routines whose waits are over
//   6. lateUpdate moments
//   7. render (windowed only)
//   8. deferred destroys; a requested scene load takes effect here
//
// Systems plug into points of that frame (see engine_system.h). The engine makes its own in
// its constructor, in this order, and they live as long as it does:
//   physics    PhysicsSystem: the physics world and the engine's physics components
//   audio      audio::Mixer: the sound sources, the volume and the sound device
//   analytics  AnalyticsClient: the analytics stand-in
// The runner adds its front end with addSystem (the window and renderer, or the headless
// script player; tests add their input feeds the same way). At each point of the frame the
// front ends run first, in the order added, then physics, then analytics. On teardown the
// front ends go first, then analytics, then audio, then physics, then the world and its
// objects. The mixer is not a frame system: the engine advances its sources at step 1, before
// the front ends poll. It starts silent; the windowed runner opens the sound device.
//
// Everything above the engine core reaches the engine through this header; the engine's own
// code is platform/engine/engine.cpp, which sits above the systems it makes (README, Layers).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/random.h"
#include "platform/base/trace.h"
#include "platform/frame/engine_system.h"
#include "platform/frame/input.h"
#include "platform/object/scheduler.h"
#include "platform/object/world.h"
#include "platform/scene/scene_manager.h"

namespace dd {

class PreferenceStore;
class PhysicsSystem;
class AnalyticsClient;
namespace audio {
class Mixer;
}

struct EngineOptions {
    std::string scenesDir;        ///< folder of scene files; empty: the game's scenes/
    std::string prefsFile;        ///< preference store file; empty: prefs.sqlite in the data dir
    std::string remoteConfigUrl;  ///< remote-configuration server; empty: the preference, or none
    std::uint64_t seed = 0;       ///< seeds every random choice the game makes
    bool headless = true;         ///< no window: the headless runner
};

class Engine {
  public:
    explicit Engine(const EngineOptions& options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Runs one frame that took `realDelta` seconds of real time.
    void frame(double realDelta);

    World& world() { return world_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return scenes_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    /// What the game did, stamped with this engine's real time and frame (closed until the
    /// runner opens it).
    Trace& trace() { return trace_; }
    PreferenceStore& prefs();
    const EngineOptions& options() const { return options_; }

    /// The engine's own systems (see the top of this file).
    PhysicsSystem& physics() { return *physics_; }
    audio::Mixer& audio() { return *audio_; }
    AnalyticsClient& analytics() { return *analytics_; }
    /// Adds a front end; it runs before the engine's own systems at each point of the frame.
    EngineSystem& addSystem(std::unique_ptr<EngineSystem> system);
    /// The first system of type T, front ends first, or nullptr.
    template <class T>
    T* system() const {
        for (EngineSystem* s : order_)
            if (auto* t = dynamic_cast<T*>(s))
                return t;
        return nullptr;
    }

    /// Sets the time scale (1 normal, 0 frozen).
    void setTimeScale(double scale) { clock_.timeScale = scale < 0.0 ? 0.0 : scale; }
    /// Holds game time (scaled time, physics, scaled waits) from the next frame on, whatever
    /// the time scale, as a phone does while another app covers the game; real time runs on.
    void holdTime(bool held) { clock_.held = held; }
    /// Global audio volume 0..1 (the mixer's listener gain).
    double volume() const;
    void setVolume(double volume);
    /// Asks the app to end after this frame.
    void quit();
    bool quitRequested() const { return quitRequested_; }
    /// Hands a web address to the platform's URL opener (the trace records it); anything but
    /// an http or https address is refused with an error line.
    void openUrl(const std::string& url);
    /// Sets what openUrl does beyond the trace (the windowed game opens a browser).
    void setUrlOpener(std::function<void(const std::string&)> opener) {
        urlOpener_ = std::move(opener);
    }
    /// Focus lost (paused = true) or regained: fires the app paused / resumed moments.
    void setFocus(bool focused);

    /// Moves an object (and the bodies under it, at rest) for scenario set-ups.
    void place(GameObject& object, glm::vec3 position, glm::quat rotation);

  private:
    void physicsPhase();

    EngineOptions options_;
    Clock clock_;
    Trace trace_;  // before the world: its objects may still write while they go
    World world_;
    Scheduler scheduler_;
    SceneManager scenes_;
    Input input_;
    Random random_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<audio::Mixer> audio_;
    std::unique_ptr<AnalyticsClient> analytics_;
    std::vector<std::unique_ptr<EngineSystem>> frontEnds_;
    std::vector<EngineSystem*> order_;  // every system, in the order the frame calls them
    double physicsTime_ = 0.0;  // scaled seconds given to the physics; steps are counted whole
    bool focused_ = true;
    bool quitRequested_ = false;
    std::function<void(const std::string&)> urlOpener_;
};

}  // namespace dd
