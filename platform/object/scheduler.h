#pragma once
// Routines and calls scheduled by name, on game time.
//
// Two rules hold: a call or wait made during the timer pass runs no earlier than the next pass
// (a zero delay never runs inside the call that scheduled it), and scaled waits stand still
// while the time scale is 0. A routine ends when its object is deactivated or destroyed; named
// calls keep running while the object is inactive and end with their behaviour.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/clock.h"
#include "platform/object/routine.h"

namespace dd {

class Behaviour;
class GameObject;

class Scheduler {
  public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs the routine now up to its first wait, then resumes it in later timer passes.
    void start(Behaviour& owner, Routine routine);
    /// Ends every routine of this behaviour.
    void stopRoutines(const Behaviour& owner);
    /// Ends every routine of every behaviour on this object (it was deactivated).
    void stopRoutinesOn(const GameObject& object);
    /// Calls `op` on owner after `delay` scaled seconds; every `rate` seconds after if rate > 0.
    void schedule(Behaviour& owner, const std::string& op, double delay, double rate);
    /// Cancels pending calls of `op` on owner (every call when op is empty).
    void cancel(const Behaviour& owner, std::string_view op);
    bool isScheduled(const Behaviour& owner, std::string_view op) const;
    /// Drops everything of a behaviour that is being destroyed.
    void forget(const Behaviour& owner);
    /// The frame's timer pass: due calls, then routines whose waits are over.
    void runDue();
    /// Routines alive, for tests and diagnostics.
    std::size_t routineCount() const;

  private:
    struct RoutineEntry {
        Behaviour* owner = nullptr;
        Routine::Handle handle;
        WaitRequest::Kind kind = WaitRequest::Kind::None;
        double wakeAt = 0.0;
        long long frame = 0;     // frame in which the wait was made
        std::uint64_t pass = 0;  // timer pass during which the wait was made
        bool running = false;
        bool cancelled = false;
    };
    struct TimerEntry {
        Behaviour* owner = nullptr;
        std::string op;
        double due = 0.0;
        double rate = 0.0;
        std::uint64_t seq = 0;
        bool cancelled = false;
    };

    void resume(RoutineEntry& entry);
    void afterSuspend(RoutineEntry& entry);
    void destroyEntry(RoutineEntry& entry);
    void compact();
    void fire(TimerEntry& timer);

    const Clock& clock_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<std::unique_ptr<TimerEntry>> timers_;
    std::uint64_t seq_ = 0;
    std::uint64_t passes_ = 0;
    bool inPass_ = false;
};

}  // namespace dd
