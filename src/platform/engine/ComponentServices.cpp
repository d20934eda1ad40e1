// Component's shortcuts to the engine's clocks, input and preferences, and its timed sequences and
// repeating calls: core declares them, the engine that owns these services defines them.
#include <algorithm>

#include "platform/core/Component.h"
#include "platform/engine/Engine.h"

namespace eng {

PrefStore& Component::prefs() const {
    return engine().prefs;
}
Input& Component::input() const {
    return engine().input;
}
Time& Component::time() const {
    return engine().time;
}

Routine* Component::StartCoroutine(Task task) {
    // A sequence can only run on a live component: one started on an inactive object would never resume.
    if (!isActiveAndEnabled() && !(created_ && owner_->activeInHierarchy())) return nullptr;
    return engine().scheduler.Start(this, std::move(task));
}

void Component::StopAllCoroutines() {
    engine().scheduler.StopOwnedBy(this, RoutineKind::Sequence);
}
void Component::StopCoroutine(Routine* r) {
    if (r) engine().scheduler.Stop(r);
}

namespace {

// Waits for an absolute moment of a clock, so repeated calls keep their rhythm instead of drifting by the
// part of a frame each wait overshoots.
struct WaitForClock {
    double until;
    bool unscaled;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
        Routine& r = *h.promise().routine;
        r.current = h;
        r.wait = {unscaled ? WaitState::Kind::RealTime : WaitState::Kind::GameTime, until, 0, {}};
    }
    void await_resume() const noexcept {}
};

Task Repeat(Ref<Component> self, std::function<void()> fn, double start, float delay, float interval,
            bool unscaled) {
    double next = start + delay;
    for (;;) {
        co_await WaitForClock{next, unscaled};
        if (!self) co_return;
        fn();
        if (interval <= 0) co_return;
        next += interval;
    }
}

}  // namespace

void Component::InvokeRepeating(std::function<void()> fn, float delay, float interval, bool unscaled) {
    const double now = unscaled ? time().unscaledTime : time().time;
    // Repeating calls belong to the component but are not stopped by deactivation.
    engine().scheduler.Start(
        this, Repeat(Ref<Component>(this), std::move(fn), now, std::max(0.0f, delay), interval, unscaled),
        RoutineKind::Repeating);
}

void Component::CancelInvoke() {
    engine().scheduler.StopOwnedBy(this, RoutineKind::Repeating);
}

}  // namespace eng
