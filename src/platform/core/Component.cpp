#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/time/Coroutine.h"

namespace eng {

Component::~Component() = default;

Engine& Component::engine() const { return owner_->engine(); }
Log& Component::log() const { return engine().log; }
PrefStore& Component::prefs() const { return engine().prefs; }
Input& Component::input() const { return engine().input; }
Time& Component::time() const { return engine().time; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && IsAlive() && owner_ && owner_->activeInHierarchy() && owner_->scene().activated();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (created_) RefreshActivity();
}

void Component::RefreshActivity() {
    const bool shouldBeLive = created_ && isActiveAndEnabled();
    if (shouldBeLive == live_) return;
    live_ = shouldBeLive;
    if (live_) {
        OnEnable();
        if (!started_ && !startQueued_ && IsAlive()) {
            startQueued_ = true;
            engine().QueueStart(*this);
        }
    } else {
        OnDisable();
    }
}

Routine* Component::StartCoroutine(Task task) {
    // A sequence can only run on a live component: one started on an inactive object would never resume.
    if (!isActiveAndEnabled() && !(created_ && owner_->activeInHierarchy())) return nullptr;
    return engine().scheduler.Start(this, std::move(task));
}

void Component::StopAllCoroutines() { engine().scheduler.StopOwnedBy(this); }
void Component::StopCoroutine(Routine* r) {
    if (r) engine().scheduler.Stop(r);
}

void Component::InvokeRepeating(std::function<void()> fn, float delay, float interval, bool unscaled) {
    Ref<Component> self(this);
    auto routine = [](Ref<Component> self, std::function<void()> fn, float delay, float interval,
                      bool unscaled) -> Task {
        auto wait = [unscaled](float s) -> Task {
            if (unscaled) co_await WaitSecondsRealtime{s};
            else co_await WaitSeconds{s};
        };
        co_await wait(delay);
        for (;;) {
            if (!self) co_return;
            fn();
            if (interval <= 0) co_return;
            co_await wait(interval);
        }
    };
    // Repeating calls belong to the component but are not stopped by deactivation.
    engine().scheduler.Start(reinterpret_cast<const char*>(this) + 1, routine(self, std::move(fn), delay,
                                                                              interval, unscaled));
}

void Component::CancelInvoke() { engine().scheduler.StopOwnedBy(reinterpret_cast<const char*>(this) + 1); }

}  // namespace eng
