#include "tools/soak/free_mode_soak.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "autopilot/autopilot.h"
#include "gameplay/game_play.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/base/trace.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "tools/soak/resident_memory.h"
#include "vehicle/vehicle_control.h"

namespace dd::soak {

namespace {

constexpr const char* kScene = "FreeMode2";
constexpr double kFrame = 1.0 / 60.0;
// What free mode logs (at info level) when the truck runs into anything but the road and the
// pavement (what costs a life in a career level), and when it touches an AI car's trigger.
constexpr std::string_view kContact = "Collision Occured Method Called freemode";
constexpr std::string_view kCarTouch = "FreeMode in vehicle collision occured with Traffic Car";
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

/// Which drive the autopilot is on: a new destination shows as a new route or length.
struct PlanMark {
    std::vector<std::string> route;
    float length = 0.0f;
    bool operator==(const PlanMark&) const = default;
};

}  // namespace

SoakResult runSoak(const SoakOptions& options,
                   const std::function<void(const MinuteSample&)>& onMinute) {
    SoakResult result;
    MinuteSample now;
    const int sink = log::addSink([&](log::Level level, std::string_view text) {
        if (options.traceFile.size())
            trace::event("log", {{"level", log::levelName(level)}, {"text", std::string(text)}});
        if (level == log::Level::Error) {
            ++now.errors;
            result.errorLines.emplace_back(text);
        } else if (text == kContact) {
            ++now.contacts;
        } else if (text == kCarTouch) {
            ++now.carTouches;
        }
    });
    if (!options.traceFile.empty() && !trace::open(options.traceFile))
        log::error("Soak: cannot write the trace " + options.traceFile);

    {
        EngineOptions engineOptions;
        engineOptions.scenesDir = options.scenesDir;
        engineOptions.prefsFile = options.prefsFile;
        engineOptions.seed = options.seed;
        engineOptions.headless = true;
        std::filesystem::remove(options.prefsFile);
        Engine engine(engineOptions);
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
        if (!engine.scenes().loadNow(kScene)) {
            result.ended = std::string("the scene ") + kScene + " did not load";
            sample(0);
        } else {
            sample(0);
            StuckWatch watch(options.limits);
            PlanMark plan;
            float lastRemaining = 1e9f;
            std::optional<glm::vec3> lastPosition;
            const double start = engine.clock().time;
            const double end = start + options.minutes * 60.0;
            // Twice the frames the run needs: enough unless the game clock has stopped.
            const long long frames = static_cast<long long>(options.minutes * 60.0 / kFrame) * 2;
            int minute = 0;
            for (long long frame = 0; engine.clock().time < end; ++frame) {
                if (frame >= frames) {
                    result.ended = "the game clock stopped";
                    break;
                }
                const double before = engine.clock().time;
                engine.frame(kFrame);
                if (engine.quitRequested() || engine.scenes().activeName() != kScene) {
                    result.ended =
                        "the game left free mode for \"" + engine.scenes().activeName() + "\"";
                    break;
                }
                DriveGlance glance;
                const autopilot::TruckDriver& driver = pilot.driver();
                VehicleControl* truck = GamePlay::vehicleControl.get();
                if (truck) {
                    glance.position = truck->gameObject().transform().position();
                    if (lastPosition) {
                        const glm::vec3 d = glance.position - *lastPosition;
                        now.distance += glm::length(glm::vec2{d.x, d.z});
                    }
                    lastPosition = glance.position;
                } else if (lastPosition) {
                    glance.position = *lastPosition;
                }
                glance.hasPlan = truck && driver.hasPlan();
                glance.waitingAtLight = glance.hasPlan && waitingAtLight(driver);
                if (glance.hasPlan) {
                    PlanMark mark{driver.plan().route, driver.plan().line.length()};
                    if (!(mark == plan)) {
                        glance.newDestination = true;
                        // The autopilot moves on once it stands at the end of a drive.
                        if (!plan.route.empty() || plan.length > 0.0f)
                            now.destinations += lastRemaining < 3.0f;
                        plan = std::move(mark);
                    }
                    lastRemaining = driver.remaining();
                }
                watch.update(glance, engine.clock().time - before);
                if (watch.stuck() && result.stuck.empty()) {
                    result.stuck = watch.reason();
                    result.stuckAt = engine.clock().time - start;
                    log::info("Soak: the truck is stuck: " + result.stuck);
                }
                while (engine.clock().time - start >= (minute + 1) * 60.0 - 1e-6)
                    sample(++minute);
            }
            if (result.ended.empty() && minute < options.minutes)
                sample(options.minutes);
        }
    }
    log::removeSink(sink);
    if (!options.traceFile.empty())
        trace::close();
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
