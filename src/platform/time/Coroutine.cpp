/*
 * Runs coroutines cooperatively: Start drives one to its first wait, and Tick resumes those whose
 * wait is over. An awaitable records in the shared Routine what to wait for and which frame to
 * resume. Awaiting a nested Task moves `current` to the child, and its end moves it back to the
 * parent. Entries are removed only while `ticking_` is false; until then a stopped or finished
 * routine is just flagged, so that a running frame is not freed.
 */
#include "platform/time/Coroutine.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace eng {

// A finished child passes control straight to the frame awaiting it, within the same resume. A
// root has no such frame, so it marks the routine done and returns to the scheduler.
std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.routine) p.routine->current = p.continuation;
        return p.continuation;
    }
    if (p.routine) p.routine->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Task::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    auto& child = h_.promise();
    child.continuation = parent;
    // Start sets the routine on the root only; a nested Task gets it here from its parent.
    child.routine = parent.promise().routine;
    if (child.routine) child.routine->current = h_;
    return h_;
}

namespace {
Routine& RoutineOf(std::coroutine_handle<Task::promise_type> h) {
    return *h.promise().routine;
}
}  // namespace

void WaitSeconds::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    Routine& r = RoutineOf(h);
    r.current = h;
    r.wait = {WaitState::Kind::GameTime, r.time->time + seconds, 0, {}};
}

void WaitSecondsRealtime::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    Routine& r = RoutineOf(h);
    r.current = h;
    r.wait = {WaitState::Kind::RealTime, r.time->unscaledTime + seconds, 0, {}};
}

void NextFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    Routine& r = RoutineOf(h);
    r.current = h;
    // Suspended in frame 10, the routine is due from frame 11 on, so a Tick later in the same
    // frame passes it over.
    r.wait = {WaitState::Kind::Frame, 0, r.time->frameCount, {}};
}

void WaitUntil::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    Routine& r = RoutineOf(h);
    r.current = h;
    r.wait = {WaitState::Kind::Until, 0, 0, predicate};
}

Scheduler::~Scheduler() {
    StopAll();
}

Routine* Scheduler::Start(const void* owner, Task task, RoutineKind kind) {
    auto r = std::make_unique<Routine>();
    Routine* raw = r.get();
    raw->owner = owner;
    raw->kind = kind;
    raw->time = &time_;
    raw->root = std::move(task);
    auto h = raw->root.handle();
    if (!h) return nullptr;
    h.promise().routine = raw;
    raw->current = h;
    routines_.push_back(std::move(r));
    // Runs to its first wait now, as a call would; nothing may free a running frame meanwhile.
    const bool wasTicking = ticking_;
    ticking_ = true;
    raw->current.resume();
    ticking_ = wasTicking;
    const bool finished = raw->done || raw->stopped;
    // When started from inside another routine, the erasing is left to the outer Start or Tick.
    if (!ticking_) std::erase_if(routines_, [](auto& p) { return p->stopped || p->done; });
    return finished ? nullptr : raw;
}

void Scheduler::Stop(Routine* r) {
    for (auto& p : routines_)
        if (p.get() == r) p->stopped = true;
    if (!ticking_) std::erase_if(routines_, [](auto& p) { return p->stopped || p->done; });
}

void Scheduler::StopOwnedBy(const void* owner, RoutineKind kind) {
    for (auto& p : routines_)
        if (p->owner == owner && p->kind == kind) p->stopped = true;
    if (!ticking_) std::erase_if(routines_, [](auto& p) { return p->stopped || p->done; });
}

void Scheduler::StopAll() {
    for (auto& p : routines_) p->stopped = true;
    if (!ticking_) routines_.clear();
}

void Scheduler::Tick() {
    ticking_ = true;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // A resumed routine may call Start and grow the vector, but the Routine itself stays put
        // on the heap.
        Routine* r = routines_[i].get();
        if (r->stopped || r->done) continue;
        bool ready = false;
        switch (r->wait.kind) {
            case WaitState::Kind::None:
                ready = true;
                break;
            case WaitState::Kind::Frame:
                ready = time_.frameCount > r->wait.afterFrame;
                break;
            case WaitState::Kind::GameTime:
                // The margin absorbs rounding in the clock: a wait until 2.5 already ends at
                // 2.4999995.
                ready = time_.time + 1e-6 >= r->wait.until;
                break;
            case WaitState::Kind::RealTime:
                ready = time_.unscaledTime + 1e-6 >= r->wait.until;
                break;
            case WaitState::Kind::Until:
                ready = r->wait.predicate && r->wait.predicate();
                break;
        }
        if (!ready) continue;
        // Cleared before resuming, because the routine records its next wait during the resume.
        r->wait = {};
        r->current.resume();
    }
    ticking_ = false;
    std::erase_if(routines_, [](auto& p) { return p->stopped || p->done; });
}

// Entries flagged during a pass are still in the list, so they are left out of the count here.
size_t Scheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& p) { return !p->stopped && !p->done; }));
}

}  // namespace eng
