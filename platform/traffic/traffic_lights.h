#pragma once
// Signal lights in the scene: a controller per signalised junction runs the phase program;
// each light head shows its group's phase on its three lamp objects (exactly one active at
// every physics step) and keeps its red-light zones active exactly while it shows red.
#include <cstdint>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/traffic/signal_program.h"

namespace dd {

class TrafficLightController : public Behaviour {
  public:
    int groups = 2;       ///< phase groups (2 for a four-arm junction)
    float green = 12.0f;  ///< seconds of green per group
    float amber = 3.0f;   ///< seconds of amber per group
    float allRed = 2.0f;  ///< seconds of all-red clearance after each amber
    float offset = 0.0f;  ///< seconds into the cycle at the start (green waves)

    void awake() override;
    /// The program these fields describe.
    traffic::SignalProgram program() const;
    /// Scaled seconds of physics steps since the controller woke (stops while paused).
    double elapsed() const;
    /// What a group shows now.
    traffic::Signal signal(int group) const;

  private:
    double wokeAt_ = 0.0;
};

class TrafficLightHead : public Behaviour {
  public:
    ComponentRef<TrafficLightController> controller;
    int group = 0;                    ///< phase group shown, 0 … controller.groups − 1
    ObjectRef red, yellow, green;     ///< the lamp objects
    std::vector<ObjectRef> redZones;  ///< active exactly while this head shows red

    void awake() override;
    void onEnable() override;
    void fixedUpdate() override;
    /// What the head shows now (as of the last physics step).
    traffic::Signal shown() const { return shown_; }
    /// Switches the lamps and zones to the controller's phase for this head.
    void apply();

  private:
    traffic::Signal shown_ = traffic::Signal::None;
    // The last apply that found every lamp and zone as shown_ wants them, with the structure
    // revision it saw. While that revision stands nothing was switched or destroyed since
    // (either moves it), so a step with the same signal and lamps has nothing to do.
    struct Applied {
        std::uint64_t revision = UINT64_MAX;
        traffic::Signal shown = traffic::Signal::None;
        ObjectRef red, yellow, green;
        std::vector<ObjectRef> redZones;
    };
    Applied applied_;
};

}  // namespace dd
