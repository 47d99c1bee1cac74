#include "tools/soak/free_mode_soak.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "autopilot/autopilot.h"
#include "gameplay/game_play.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "tools/soak/resident_memory.h"
#include "vehicle/vehicle_control.h"

using namespace dd::vehicle;
using namespace dd::gameplay;

namespace dd::soak {

namespace {

constexpr const char* kScene = "FreeMode2";
constexpr double kFrame = 1.0 / 60.0;
// What free mode logs (at info level) when the truck runs into anything but the road and the
// pavement (what costs a life in a career level), and when it touches an AI car's trigger.
constexpr std::string_view kContact = "Collision Occured Method Called freemode";
constexpr std::string_view kCarTouch = "FreeMode in vehicle collision occured with Traffic Car";
constexpr int kErrorLinesKept = 20;
// A light further ahead than this is not what the truck waits for (a queue to it is).
constexpr float kLightReach = 60.0f;

/// Whether the next stop line on the plan, not far ahead, holds the truck: red or amber, or a
/// give-way line whose junction is busy.
bool waitingAtLight(const autopilot::TruckDriver& driver) {
    if (!driver.hasPlan())
        return false;
    const autopilot::Plan& plan = driver.plan();
    const float s = plan.line.length() - driver.remaining();
    for (const autopilot::StopMark& mark : plan.stops) {
        if (mark.s < s - 1.0f)
            continue;  // behind the truck
        if (mark.s - s > kLightReach || !mark.lamp)
            return false;
        const autopilot::Lamp lamp = mark.lamp();
        return lamp == autopilot::Lamp::Red || lamp == autopilot::Lamp::Amber;
    }
    return false;
}

/// Follows the truck in play and the autopilot's drives frame by frame: the metres the truck
/// moves, the destinations it reaches, and what the stuck watch needs to see.
class DriveTracker {
  public:
    DriveGlance look(Engine& engine, const autopilot::TruckDriver& driver, MinuteSample& counts) {
        DriveGlance glance;
        if (const VehicleControl* truck = GamePlay::vehicleControl(engine)) {
            glance.position = truck->gameObject().transform().position();
            if (lastPosition_) {
                const glm::vec3 d = glance.position - *lastPosition_;
                counts.distance += glm::length(glm::vec2{d.x, d.z});
            }
            lastPosition_ = glance.position;
            glance.hasPlan = driver.hasPlan();
        } else if (lastPosition_) {
            glance.position = *lastPosition_;
        }
        if (!glance.hasPlan)
            return glance;
        glance.waitingAtLight = waitingAtLight(driver);
        // A new destination shows as a new route (or a new length of line to it).
        const autopilot::Plan& plan = driver.plan();
        if (plan.route != route_ || plan.line.length() != length_) {
            glance.newDestination = true;
            // The autopilot moves on once it stands at the end of a drive.
            if (length_ > 0.0f && lastRemaining_ < 3.0f)
                ++counts.destinations;
            route_ = plan.route;
            length_ = plan.line.length();
        }
        lastRemaining_ = driver.remaining();
        return glance;
    }

  private:
    std::optional<glm::vec3> lastPosition_;
    std::vector<std::string> route_;  ///< of the drive under way
    float length_ = 0.0f;
    float lastRemaining_ = 0.0f;
};

}  // namespace

SoakResult runSoak(const SoakOptions& options,
                   const std::function<void(const MinuteSample&)>& onMinute) {
    SoakResult result;
    MinuteSample now;
    const int sink = log::addSink([&](log::Level level, std::string_view text) {
        if (level == log::Level::Error) {
            // The first few say what went wrong; keeping every one would skew the memory.
            if (++now.errors <= kErrorLinesKept)
                result.errorLines.emplace_back(text);
        } else if (text == kContact) {
            ++now.contacts;
        } else if (text == kCarTouch) {
            ++now.carTouches;
        }
    });
    {
        EngineOptions engineOptions;
        engineOptions.scenesDir = options.scenesDir;
        engineOptions.prefsFile = options.prefsFile;
        engineOptions.seed = options.seed;
        engineOptions.headless = true;
        std::filesystem::remove(options.prefsFile);
        Engine engine(engineOptions);
        if (!options.traceFile.empty()) {
            if (engine.trace().open(options.traceFile))
                engine.trace().recordLog();
            else
                log::error("Soak: cannot write the trace " + options.traceFile);
        }
        // What the car selection stores before it opens free mode.
        engine.prefs().setInt("FreeMode", 1);
        engine.prefs().setInt("FreeModeCarID", options.truck);
        autopilot::Autopilot::Options pilotOptions;
        pilotOptions.level = 1;  // one session: quit if it ever ends
        auto& pilot = static_cast<autopilot::Autopilot&>(
            engine.addSystem(std::make_unique<autopilot::Autopilot>(engine, pilotOptions)));

        const auto sample = [&](int minute) {
            now.minute = minute;
            now.residentMB = residentMegabytes();
            result.samples.push_back(now);
            if (onMinute)
                onMinute(now);
        };
        const bool loaded = engine.scenes().loadNow(kScene);
        sample(0);
        if (!loaded)
            result.ended = std::string("the scene ") + kScene + " did not load";
        StuckWatch watch(options.limits);
        DriveTracker tracker;
        TrafficAudit audit;
        const double start = engine.clock().time;
        // Twice the frames the run needs: enough unless the game clock has stopped.
        const long long frames = static_cast<long long>(options.minutes * 60.0 / kFrame) * 2;
        int minute = 0;
        for (long long frame = 0; loaded && minute < options.minutes; ++frame) {
            if (frame >= frames) {
                result.ended = "the game clock stopped";
                break;
            }
            const double before = engine.clock().time;
            engine.frame(kFrame);
            if (engine.quitRequested()) {
                result.ended = "the game quit";
                break;
            }
            if (engine.scenes().activeName() != kScene) {
                result.ended =
                    "the game left free mode for \"" + engine.scenes().activeName() + "\"";
                break;
            }
            watch.update(tracker.look(engine, pilot.driver(), now), engine.clock().time - before);
            audit.look(engine);
            now.traffic = audit.counts();
            if (watch.stuck() && result.stuck.empty()) {
                result.stuck = watch.reason();
                result.stuckAt = engine.clock().time - start;
                log::info("Soak: the truck is stuck: " + result.stuck);
            }
            while (minute < options.minutes &&
                   engine.clock().time - start >= (minute + 1) * 60.0 - 1e-6)
                sample(++minute);
        }
    }
    log::removeSink(sink);
    return result;
}

std::optional<double> growthAfter(const SoakResult& result, int fromMinute) {
    std::optional<double> base, top;
    for (const MinuteSample& s : result.samples) {
        if (s.minute < fromMinute || !s.residentMB)
            continue;
        if (!base)
            base = s.residentMB;
        top = std::max(top.value_or(*s.residentMB), *s.residentMB);
    }
    if (!base)
        return std::nullopt;
    return *top - *base;
}

}  // namespace dd::soak
