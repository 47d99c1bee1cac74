/*
 * Keeps two lists on game time: calls looked up by operation name on a behaviour, and coroutine
 * frames owned from start onwards. A routine passes through resume and then afterSuspend, which
 * records its next wait or destroys it, until runDue picks it up again. Stopping or cancelling
 * leaves an entry in its list for compact to erase, and during a pass that waits until the end,
 * because runDue holds indices and raw pointers. Entries point at their behaviour without owning
 * it, so forget has to run before the behaviour is gone.
 */
#include "platform/object/scheduler.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/object/component.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"

namespace dd {

Scheduler::~Scheduler() {
    for (auto& r : routines_)
        if (r->handle)
            r->handle.destroy();
}

void Scheduler::start(Behaviour& owner, Routine routine) {
    if (!routine.valid())
        return;
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = &owner;
    entry->handle = routine.release();
    // The entry lives on the heap, so this reference holds even when the body starts more routines
    // and the vector reallocates.
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    // Unlike waits, starting runs the body at once, up to its first wait.
    resume(e);
}

void Scheduler::resume(RoutineEntry& e) {
    // While this is set, stopRoutines only marks the entry: destroying a coroutine that is
    // executing is undefined behaviour.
    e.running = true;
    // Clears the last wait, so a routine that suspends on some other awaitable reads as None and
    // resumes in the next frame.
    e.handle.promise().request = {};
    e.handle.resume();
    e.running = false;
    afterSuspend(e);
}

void Scheduler::afterSuspend(RoutineEntry& e) {
    // The final suspend keeps a finished frame alive, so its promise and done() can still be read
    // here; destroyEntry has to come after the last use of either.
    auto& promise = e.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            log::error(std::string("routine of ") + e.owner->type().name + " failed: " + ex.what());
        } catch (...) {
            log::error("routine of " + e.owner->type().name + " failed");
        }
        e.cancelled = true;
    }
    if (e.cancelled || e.handle.done()) {
        destroyEntry(e);
        return;
    }
    const WaitRequest& req = promise.request;
    e.kind = req.kind;
    e.frame = clock_.frameCount;
    // A wait recorded during pass 7 is skipped for the rest of pass 7 and looked at from pass 8
    // on.
    e.pass = passes_;
    switch (req.kind) {
        case WaitRequest::Kind::ScaledSeconds:
            e.wakeAt = clock_.time + req.seconds;
            break;
        case WaitRequest::Kind::RealSeconds:
            e.wakeAt = clock_.realTime + req.seconds;
            break;
        default:
            e.wakeAt = 0.0;
            break;
    }
}

void Scheduler::destroyEntry(RoutineEntry& e) {
    if (e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
    e.cancelled = true;
}

void Scheduler::stopRoutines(const Behaviour& owner) {
    for (auto& r : routines_) {
        if (r->owner != &owner || !r->handle)
            continue;
        if (r->running) {
            r->cancelled = true;  // it is on the stack: destroyed when it next suspends
        } else {
            destroyEntry(*r);
        }
    }
    if (!inPass_)
        compact();
}

void Scheduler::stopRoutinesOn(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (auto* b = dynamic_cast<const Behaviour*>(c.get()))
            stopRoutines(*b);
    }
}

void Scheduler::schedule(Behaviour& owner, const std::string& op, double delay, double rate) {
    auto t = std::make_unique<TimerEntry>();
    t->owner = &owner;
    t->op = op;
    // A negative delay counts as zero; a negative rate is stored as given and reported by runDue.
    t->due = clock_.time + std::max(0.0, delay);
    t->rate = rate;
    t->seq = ++seq_;
    timers_.push_back(std::move(t));
}

void Scheduler::cancel(const Behaviour& owner, std::string_view op) {
    for (auto& t : timers_)
        if (t->owner == &owner && (op.empty() || t->op == op))
            t->cancelled = true;
    if (!inPass_)
        compact();
}

bool Scheduler::isScheduled(const Behaviour& owner, std::string_view op) const {
    // An empty name is no wildcard here, unlike in cancel.
    for (const auto& t : timers_)
        if (!t->cancelled && t->owner == &owner && t->op == op)
            return true;
    return false;
}

void Scheduler::forget(const Behaviour& owner) {
    cancel(owner, "");
    stopRoutines(owner);
}

std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(),
                      [](const auto& r) { return r->handle && !r->cancelled; }));
}

void Scheduler::fire(TimerEntry& t) {
    const OpInfo* op = t.owner->type().op(t.op);
    if (!op) {
        log::error(t.owner->type().name + " has no operation \"" + t.op + "\" to call");
        // Keeps a repeating call from logging the same error at each interval.
        t.cancelled = true;
        return;
    }
    op->call(*t.owner, OpArg{});
}

void Scheduler::runDue() {
    inPass_ = true;
    ++passes_;
    const std::uint64_t pass = passes_;
    const std::uint64_t lastSeq = seq_;  // calls made during this pass wait for the next one

    // Due calls in order of due time, then of scheduling.
    std::vector<TimerEntry*> due;
    // The slack absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, which still meets
    // a due time of 1.0.
    for (auto& t : timers_)
        if (!t->cancelled && t->seq <= lastSeq && t->due <= clock_.time + 1e-9)
            due.push_back(t.get());
    std::stable_sort(due.begin(), due.end(),
                     [](const TimerEntry* a, const TimerEntry* b) { return a->due < b->due; });
    for (TimerEntry* t : due) {
        // An earlier call in this pass may have cancelled this one or destroyed its owner, so the
        // flag is read before the owner is touched.
        if (t->cancelled)
            continue;
        // The entry is updated before the call, so the operation can cancel or reschedule itself.
        // With rate 1, a call due at 5 and reached at 10.2 moves to 6, already past, and so to
        // 11.2.
        if (t->rate > 0.0) {
            t->due += t->rate;
            if (t->due <= clock_.time)
                t->due = clock_.time + t->rate;  // after a long stall, no burst
        } else {
            t->cancelled = true;  // once; a repeating call with no rate runs once
            if (t->rate < 0.0)
                log::error(t->owner->type().name + ": repeating call \"" + t->op +
                           "\" has no rate; ran once");
        }
        fire(*t);
    }

    // Routines whose waits are over, in the order they were started.
    const std::size_t n = routines_.size();
    // Routines started inside this loop land past n and wait for a later pass; an index, unlike an
    // iterator, survives the vector growing.
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (!e.handle || e.cancelled || e.pass == pass)
            continue;
        bool ready = false;
        switch (e.kind) {
            case WaitRequest::Kind::ScaledSeconds:
                ready = clock_.time + 1e-9 >= e.wakeAt;
                break;
            case WaitRequest::Kind::RealSeconds:
                ready = clock_.realTime + 1e-9 >= e.wakeAt;
                break;
            case WaitRequest::Kind::NextFrame:
            case WaitRequest::Kind::None:
                ready = clock_.frameCount > e.frame;
                break;
        }
        if (ready)
            resume(e);
    }
    inPass_ = false;
    compact();
}

void Scheduler::compact() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& r) { return !r->handle; }),
                    routines_.end());
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->cancelled; }),
        timers_.end());
}

}  // namespace dd
