#include "platform/frame/engine.h"

#include "platform/analytics/analytics_client.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/base/preference_store.h"
#include "platform/physics/physics_system.h"
#include "platform/url/url_opener.h"

namespace dd {

Engine::Engine(const EngineOptions& options)
    : options_(options),
      trace_(clock_),
      world_(*this, scheduler_, scenes_),
      scheduler_(clock_),
      scenes_(world_, clock_, trace_,
              options.scenesDir.empty() ? paths::scenesDir() : options.scenesDir),
      random_(options.seed) {
    log::bindToThisThread();
    physics_ = std::make_unique<PhysicsSystem>();
    audio_ = std::make_unique<audio::Mixer>();
    analytics_ = std::make_unique<AnalyticsClient>(*this);
    order_ = {physics_.get(), analytics_.get()};
}

Engine::~Engine() {
    order_.clear();
    frontEnds_.clear();
    analytics_.reset();
    audio_.reset();
    physics_.reset();
}

PreferenceStore& Engine::prefs() {
    if (!prefs_) {
        const std::string file =
            options_.prefsFile.empty() ? paths::dataDir() + "/prefs.sqlite" : options_.prefsFile;
        // Only files in the game's own data folder are its by place; a file named by
        // --prefs elsewhere must prove it is a store of ours before anything changes it.
        prefs_ = std::make_unique<PreferenceStore>(file, paths::dataDir());
        prefs_->setWriteObserver([this](const std::string& key, const nlohmann::json& value) {
            trace_.event("pref", {{"key", key}, {"value", value}});
        });
    }
    return *prefs_;
}

EngineSystem& Engine::addSystem(std::unique_ptr<EngineSystem> system) {
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(frontEnds_.size()), system.get());
    frontEnds_.push_back(std::move(system));
    return *frontEnds_.back();
}

void Engine::setVolume(double volume) {
    audio_->setGlobalVolume(static_cast<float>(volume));  // clamped to 0..1 there
}

double Engine::volume() const {
    return audio_->globalVolume();
}

void Engine::quit() {
    if (quitRequested_)
        return;
    quitRequested_ = true;
    trace_.event("quit");
}

void Engine::openUrl(const std::string& url) {
    if (!url::isWebAddress(url)) {
        log::error("Refused to open \"" + url + "\": only http and https addresses are opened");
        return;
    }
    trace_.event("url", {{"url", url}});
    if (urlOpener_)
        urlOpener_(url);
}

void Engine::setFocus(bool focused) {
    if (focused == focused_)
        return;
    focused_ = focused;
    world_.broadcastPause(!focused);
}

void Engine::place(GameObject& object, glm::vec3 position, glm::quat rotation) {
    object.transform().setPosition(position);
    object.transform().setRotation(rotation);
    for (EngineSystem* s : order_)
        s->objectPlaced(object);
}

void Engine::frame(double realDelta) {
    ++clock_.frameCount;
    clock_.unscaledDeltaTime = realDelta;
    clock_.deltaTime = clock_.held ? 0.0 : realDelta * clock_.timeScale;
    // Clocks read during a frame include that frame's time.
    clock_.time += clock_.deltaTime;
    clock_.realTime += realDelta;

    // 1. Input and window (and log lines other threads queued since the last frame).
    log::deliverQueued();
    // Sound sources run on real time in both modes, so a clip ends headless as it does aloud.
    audio_->update(realDelta);
    input_.beginFrame();
    for (EngineSystem* s : order_)
        s->poll();

    // 2. Physics in whole fixed steps of scaled time.
    physicsPhase();

    // 3 - 6. Starts, frame moments, timers and routines, after-frame moments.
    world_.runPendingStarts();
    world_.forEach(World::kUpdateList, [](Behaviour& b) { b.update(); });
    scheduler_.runDue();
    world_.forEach(World::kLateList, [](Behaviour& b) { b.lateUpdate(); });

    // 7. Render.
    for (EngineSystem* s : order_)
        s->render();

    // 8. Deferred destroys and scene loads.
    world_.flushDestroys();
    if (scenes_.applyPending()) {
        for (EngineSystem* s : order_)
            s->sceneLoaded();
    }
}

void Engine::physicsPhase() {
    if (clock_.deltaTime <= 0.0)
        return;
    physicsTime_ += clock_.deltaTime;
    const double frameDelta = clock_.deltaTime;
    // The small tolerance keeps 3 frames of 1/60 s from missing their steps to rounding.
    while (static_cast<double>(clock_.fixedSteps + 1) * Clock::kFixedStep <= physicsTime_ + 1e-9) {
        clock_.inFixedStep = true;
        clock_.deltaTime = Clock::kFixedStep;
        world_.forEach(World::kFixedList, [](Behaviour& b) { b.fixedUpdate(); });
        for (EngineSystem* s : order_)
            s->physicsStep(Clock::kFixedStep);
        ++clock_.fixedSteps;
        clock_.fixedTime = static_cast<double>(clock_.fixedSteps) * Clock::kFixedStep;
        clock_.inFixedStep = false;
    }
    clock_.deltaTime = frameDelta;
}

}  // namespace dd
