/*
 * Follows one finger from a touch that starts on the element until it ends, and turns its offset
 * from the rectangle's center into a direction. Sync does the work once per frame number, whether
 * the update or a reader gets there first, so the result doesn't depend on component order. The
 * finger's id and last place outlive the frame; the direction is worked out anew from them.
 */
#include "platform/firstperson/TouchStick.h"

#include "platform/firstperson/TouchLookArea.h"
#include "platform/uikit/UI.h"

namespace eng {

void TouchStick::Release() {
    touchId_ = -1;
    value_ = Vec2(0);
}

void TouchStick::Sync() {
    if (frame_ == time().frameCount) return;
    frame_ = time().frameCount;
    const UIRect* rect = gameObject().GetComponent<UIRect>();
    if (!rect || !isActiveAndEnabled() || !UISystem::Reachable(gameObject())) {
        Release();
        return;
    }
    for (const Touch& t : input().touches()) {
        // While a finger is held, further touches that begin here are ignored.
        if (touchId_ < 0 && t.phase == Touch::Phase::Began && TouchStartsOn(*this, t.position)) {
            touchId_ = t.id;
            touchPos_ = t.position;
        } else if (t.id == touchId_) {
            touchPos_ = t.position;
            if (t.phase == Touch::Phase::Ended) Release();
        }
    }
    value_ = Vec2(0);
    if (touchId_ >= 0) {
        // A finger that holds still sends nothing: its last place keeps counting.
        const Rect r = rect->ScreenRect();
        // A 200 by 100 rectangle gives a reach of 50, so a finger 25 pixels right of center reads
        // 0.5; the floor of 1 avoids dividing by zero.
        const float reach = std::max(std::min(r.w, r.h) * 0.5f, 1.0f);
        Vec2 v = (touchPos_ - r.Center()) / reach;
        // Touch positions grow downward, the stick's y upward.
        v.y = -v.y;
        const float len = glm::length(v);
        if (len > 1) v /= len;
        value_ = len < deadZone ? Vec2(0) : v;
    }
    if (GameObject* k = knob.get())
        if (UIRect* kr = k->GetComponent<UIRect>()) kr->anchoredPosition = value_ * (rect->sizeDelta * 0.5f);
}

Vec2 TouchStick::value() {
    Sync();
    return value_;
}

bool TouchStick::pressed() {
    Sync();
    return touchId_ >= 0;
}

void TouchStick::OnDisable() {
    Release();
}

std::string TouchStick::IconFor(const GameObject& element) const {
    if (&element == &gameObject()) return "stick";
    if (knob.get() == &element) return "knob";
    return {};
}

void TouchStick::Describe(TypeInfo<TouchStick>& t) {
    t.Field<&TouchStick::deadZone>("deadZone")
        .Field<&TouchStick::knob>("knob")
        .Op<&TouchStick::SetEnabled>("SetEnabled");
}

}  // namespace eng
