#pragma once
// The fixture scene tests/fixtures/gameplay/GamePlay.json run in-process, frame by frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "gameplay/arrow.h"
#include "gameplay/game_play.h"
#include "gameplay/ui_manager.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/base/trace.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/ui/widgets.h"
#include "rules/violation_detector.h"
#include "services/fb_analytics.h"
#include "tests/support/test_support.h"
#include "vehicle/vehicle_camera.h"
#include "vehicle/vehicle_control.h"

using namespace dd::vehicle;
using namespace dd::gameplay;
using namespace dd::rules;

namespace gameplay_test {

/// Feeds pointer events into the next frame's input poll, as the window does.
struct PointerFeed : dd::EngineSystem {
    explicit PointerFeed(dd::Engine& e) : engine(e) {}
    void poll() override {
        for (const auto& p : pending)
            engine.input().pushPointer(p);
        pending.clear();
    }
    dd::Engine& engine;
    std::vector<dd::PointerEvent> pending;
};

using PrefValue = std::variant<int, std::string>;

class GameplayScene : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Per process too: a test run side by side in another build must not share the store.
        dir_ = std::filesystem::temp_directory_path() / "dd_gameplay_tests" /
               (std::string(info->test_suite_name()) + "." + info->name() + "." +
                std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        setenv("XDG_DATA_HOME", dir_.c_str(), 1);
        dd::log::setStderr(false);
        sink_ = dd::log::addSink(
            [this](dd::log::Level, std::string_view text) { lines.emplace_back(text); });
        // Statics live for the whole run; each test starts from the values of a fresh app.
        UIManager::ResetStaticVariables();
        UIManager::rewardedVideoLoaded = false;
        ViolationDetector::isViolationTrue = false;
        Arrow::isCamera = false;
    }

    void TearDown() override {
        engine_.reset();
        dd::log::removeSink(sink_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    /// Starts an engine with these preferences and loads a scene of a fixture folder (no
    /// frame yet): "gameplay" has kinematic stand-ins for the trucks, "drive" the real prefabs.
    void load(const std::map<std::string, PrefValue>& preferences,
              const std::string& sceneName = "GamePlay", const std::string& fixture = "gameplay") {
        dd::EngineOptions options;
        options.scenesDir = std::string(DEPOTDRIVE_SOURCE_DIR) + "/tests/fixtures/" + fixture;
        options.prefsFile = (dir_ / "prefs.sqlite").string();
        engine_.reset();  // a fresh engine for each load
        lines.clear();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(options.prefsFile + suffix);
        UIManager::ResetStaticVariables();
        Arrow::isCamera = false;
        engine_ = std::make_unique<dd::Engine>(options);
        for (const auto& [key, value] : preferences) {
            if (const int* i = std::get_if<int>(&value))
                prefs().setInt(key, *i);
            else
                prefs().setString(key, std::get<std::string>(value));
        }
        // The trace records what the scene does from here on, as the runners' --trace does.
        ASSERT_TRUE(engine_->trace().open(traceFile()));
        ASSERT_TRUE(engine_->scenes().loadNow(sceneName));
        dd::World& world = engine_->world();
        for (int i = 0; i < 4; ++i) {
            dd::GameObject* vehicle = world.findByPath(kVehicles[i]);
            dd::GameObject* camera = world.findByPath("/Cameras/Cam" + std::to_string(i + 1));
            controls[i] = vehicle ? vehicle->getComponent<VehicleControl>() : nullptr;
            cameras[i] = camera ? camera->getComponent<VehicleCamera>() : nullptr;
        }
    }
    /// Career level `level` (vehicle from the level table).
    void career(int level) { load({{"FreeMode", 0}, {"LevelID", level}}); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame(1.0 / 60.0);
    }
    /// Runs whole frames for about `s` seconds of real time.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    dd::Engine& engine() { return *engine_; }
    dd::PreferenceStore& prefs() { return engine_->prefs(); }
    std::string scene() const { return engine_->scenes().activeName(); }
    dd::GameObject* at(const std::string& path) const {
        dd::GameObject* o = engine_->world().findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool active(const std::string& path) const {
        const dd::GameObject* o = at(path);
        return o && o->activeInHierarchy();
    }
    UIManager& hud() const { return *at("/_Manager")->getComponent<UIManager>(); }
    GamePlay& gamePlay() const { return *at("/_Manager")->getComponent<GamePlay>(); }
    std::string text(const std::string& path) const {
        const dd::GameObject* o = at(path);
        const dd::Text* t = o ? o->getComponent<dd::Text>() : nullptr;
        return t ? t->text : "<no label>";
    }
    std::string sprite(const std::string& path) const {
        const dd::GameObject* o = at(path);
        const dd::Image* i = o ? o->getComponent<dd::Image>() : nullptr;
        return i ? i->sprite : "<no image>";
    }
    /// A tap anywhere on the screen during the next frame, by pointer `id` (0 the mouse, 1 and
    /// up the fingers, as the window reports them).
    void tap(int id = 0) {
        auto* feed = engine_->system<PointerFeed>();
        if (!feed)
            feed = static_cast<PointerFeed*>(
                &engine_->addSystem(std::make_unique<PointerFeed>(*engine_)));
        feed->pending.push_back({id, dd::PointerEvent::Phase::Down, {0.5f, 0.5f}});
        feed->pending.push_back({id, dd::PointerEvent::Phase::Up, {0.5f, 0.5f}});
    }
    /// Presses and releases a HUD button (a click).
    void click(const std::string& path) {
        dd::GameObject* o = at(path);
        dd::Button* b = o ? o->getComponent<dd::Button>() : nullptr;
        ASSERT_NE(b, nullptr) << path;
        b->press();
        b->release(true);
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines)
            n += l == line ? 1 : 0;
        return n;
    }
    bool logged(const std::string& line) const { return count(line) > 0; }

    std::string traceFile() const { return (dir_ / "trace.jsonl").string(); }
    /// The results handed to the result scene since the scene was loaded, in order: the
    /// trace's writes of "GameOver".
    std::vector<std::string> results() const {
        std::vector<std::string> out;
        for (const auto& e : dd::test::readTrace(traceFile()))
            if (e.at("event") == "pref" && e.at("key") == "GameOver")
                out.push_back(e.at("value"));
        return out;
    }

    /// A zone with a trigger collider: `name`, `tag`, under `parent` (a root when null). Tests
    /// call its trigger moments themselves, so it sits far below the fixture's bodies where
    /// the physics step never sees it touch them.
    dd::Collider& zone(const std::string& name, const std::string& tag,
                       dd::GameObject* parent = nullptr) {
        dd::GameObject& o = engine_->world().createObject(name);
        o.setTag(tag);
        if (parent)
            o.transform().setParent(&parent->transform());
        o.transform().setPosition({0.0f, -1000.0f, 0.0f});
        auto& c = o.addComponent<dd::BoxCollider>();
        c.isTrigger = true;
        return c;
    }

    /// Vehicle index k (and only it) is in play with its camera, which follows it with its own
    /// view points, and the shared controller reference is its controller.
    void expectInPlay(int k) const {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(active(kVehicles[i]), i == k) << "vehicle index " << i;
            EXPECT_EQ(active("/Cameras/Cam" + std::to_string(i + 1)), i == k) << "camera " << i;
        }
        EXPECT_EQ(GamePlay::vehicleControl(*engine_), controls[k]);
        VehicleCamera* camera = cameras[k];
        EXPECT_EQ(gamePlay().vehicleCamera.get(), camera);
        EXPECT_EQ(camera->target.get(), at(kVehicles[k]));
        const std::string base = kVehicles[k];
        ASSERT_EQ(camera->cameraSwitchView.size(), 3u);
        EXPECT_EQ(camera->cameraSwitchView[0].get(), at(base + "/View2"));
        EXPECT_EQ(camera->cameraSwitchView[1].get(), at(base + "/View3"));
        EXPECT_EQ(camera->cameraSwitchView[2].get(), at(base + "/View1"));
    }

    static constexpr const char* kVehicles[4] = {"/Vehicles/TruckLoader",
                                                 "/Vehicles/CarTransporter", "/Vehicles/FuelTruck",
                                                 "/Vehicles/DumperTruck"};
    std::vector<std::string> lines;
    VehicleControl* controls[4] = {};
    VehicleCamera* cameras[4] = {};

  private:
    std::filesystem::path dir_;
    std::unique_ptr<dd::Engine> engine_;
    int sink_ = 0;
};

}  // namespace gameplay_test
