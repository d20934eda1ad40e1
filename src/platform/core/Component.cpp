/*
 * Keeps live_ in step with the enabled flag, the object's activity and the scene's activation, and
 * fires OnEnable or OnDisable only when that combined state changes. A component that goes live
 * before it has started is also queued for OnStart.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/EngineCore.h"

namespace eng {

Component::~Component() = default;

Engine& Component::engine() const {
    return owner_->engine();
}

Log& Component::log() const {
    return owner_->scene().core().log;
}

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
    // Stored before the hook runs, so a hook that calls SetEnabled re-enters with the current
    // state.
    live_ = shouldBeLive;
    if (live_) {
        OnEnable();
        if (!started_ && !startQueued_ && IsAlive()) {
            startQueued_ = true;
            owner_->scene().core().QueueStart(*this);
        }
    } else {
        OnDisable();
    }
}

}  // namespace eng
