/*
 * Follows one finger at a time and turns its drag into look input. Readers call delta or pressed
 * in any order: the first call in a frame runs Sync, and later ones reuse its result. The followed
 * touch's id is also kept in the shared input, and is withdrawn when the area is disabled or can't
 * be reached.
 */
#include "platform/firstperson/TouchLookArea.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/uikit/UI.h"

namespace eng {

// Scales by the shorter side, so turning the device changes nothing and a screen with twice the
// pixels needs twice the drag. The minimum of 1 keeps the result above zero, as Sync divides by
// it.
float TouchLookArea::ScreenPixelsPerLookPixel(int screenWidth, int screenHeight) {
    return static_cast<float>(std::max(1, std::min(screenWidth, screenHeight))) / kLookPixelsPerShortSide;
}

bool TouchStartsOn(const Component& element, Vec2 point) {
    const GameObject& self = element.gameObject();
    const UIRect* rect = self.GetComponent<UIRect>();
    if (!rect || !rect->ScreenRect().Contains(point) || !UISystem::Reachable(self)) return false;
    // A button drawn over the area takes the touch for itself; the panel that holds the area is only its
    // backdrop and does not.
    const UISystem* ui = element.engine().Get<UISystem>();
    // A hit on the element, something inside it or one of its ancestors counts as its own; a hit
    // on a sibling branch does not.
    const GameObject* top = ui ? ui->HitTest(point) : nullptr;
    if (!top) return true;
    for (const GameObject* o = top; o; o = o->parent())
        if (o == &self) return true;
    for (const GameObject* o = self.parent(); o; o = o->parent())
        if (o == top) return true;
    return false;
}

void TouchLookArea::Sync() {
    if (frame_ == time().frameCount) return;
    frame_ = time().frameCount;
    delta_ = Vec2(0);
    if (!isActiveAndEnabled() || !UISystem::Reachable(gameObject())) {
        // The id is cleared only if it is this area's own, so a touch held by something else
        // stays.
        if (touchId_ >= 0 && input().lookTouchId == touchId_) input().lookTouchId = -1;
        touchId_ = -1;
        return;
    }
    const float scale = dragScale / ScreenPixelsPerLookPixel(engine().screen.width, engine().screen.height);
    for (const Touch& t : input().touches()) {
        // A finger is taken only while none is followed, and its first frame adds no drag; further
        // fingers are ignored.
        if (touchId_ < 0 && t.phase == Touch::Phase::Began && TouchStartsOn(*this, t.position)) {
            touchId_ = t.id;
            touchPos_ = t.position;
        } else if (t.id == touchId_) {
            // Screen y runs down; looking up is positive.
            delta_ += Vec2(t.position.x - touchPos_.x, touchPos_.y - t.position.y) * scale;
            touchPos_ = t.position;
            // Released after its last movement was added, so the end of a quick swipe still turns
            // the view.
            if (t.phase == Touch::Phase::Ended) touchId_ = -1;
        }
    }
    input().lookTouchId = touchId_;
}

Vec2 TouchLookArea::delta() {
    Sync();
    return delta_;
}

bool TouchLookArea::pressed() {
    Sync();
    return touchId_ >= 0;
}

void TouchLookArea::OnDisable() {
    if (touchId_ >= 0 && input().lookTouchId == touchId_) input().lookTouchId = -1;
    touchId_ = -1;
    // Without this, a reader later in the same frame would still get the drag that Sync had
    // stored.
    delta_ = Vec2(0);
}

std::string TouchLookArea::IconFor(const GameObject& element) const {
    return &element == &gameObject() ? "look" : "";
}

void TouchLookArea::Describe(TypeInfo<TouchLookArea>& t) {
    t.Field<&TouchLookArea::dragScale>("dragScale").Op<&TouchLookArea::SetEnabled>("SetEnabled");
}

}  // namespace eng
