#include "platform/input/SdlInput.h"

namespace eng {

namespace {
constexpr int kMouseTouchId = 1 << 20;  // the mouse plays a finger of its own
constexpr float kMouseAxisPerPixel = 0.1f;

bool AtWindowEdge(const SDL_MouseMotionEvent& m) {
#ifdef __EMSCRIPTEN__
    // On a page holding the cursor asks the browser for a pointer lock and shows its banner.
    (void)m;
    return false;
#else
    SDL_Window* window = SDL_GetWindowFromID(m.windowID);
    if (!window) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return m.x <= 0 || m.y <= 0 || m.x >= w - 1 || m.y >= h - 1;
#endif
}

}  // namespace

void SdlInput::Touch(int id, Vec2 screen, eng::Touch::Phase phase) {
    engine_.input.QueueTouch({id, screen, phase});
    touchedThisFrame_[id] = true;
    if (phase == eng::Touch::Phase::Ended)
        heldTouches_.erase(id);
    else
        heldTouches_[id] = screen;
}

void SdlInput::HeldTouches() {
    for (auto& [id, p] : heldTouches_)
        if (!touchedThisFrame_[id]) engine_.input.QueueTouch({id, p, eng::Touch::Phase::Stationary});
    touchedThisFrame_.clear();
}

void SdlInput::EndDragLook() {
    if (dragLook_ && engine_.input.lookTouchId != kMouseTouchId) dragLook_ = false;
}

void SdlInput::OnMouseMotion(const SDL_MouseMotionEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;  // fingers arrive as touches
    Input& in = engine_.input;
    const Vec2 p = ToScreen({static_cast<float>(e.x), static_cast<float>(e.y)});
    in.mousePosition = p;
    if (in.cursorLocked) {
        in.QueueAxisDelta("Mouse X", static_cast<float>(e.xrel) * kMouseAxisPerPixel);
        in.QueueAxisDelta("Mouse Y", -static_cast<float>(e.yrel) * kMouseAxisPerPixel);
    } else if (mouseDown_ && !dragLook_ && in.lookTouchId == kMouseTouchId && AtWindowEdge(e)) {
        // A turning drag that meets the edge of the screen goes on with the mouse's own motion. Only there: a
        // pointer that reports where it is rather than how it moves (a pen, a remote desktop) gives no motion
        // once the cursor is held, and at the edge it has none left to give anyway.
        Touch(kMouseTouchId, p, eng::Touch::Phase::Moved);
        dragLook_ = true;
        dragAt_ = p;
    } else if (dragLook_) {
        const Vec2 rel =
            ToScreen({static_cast<float>(e.xrel), static_cast<float>(e.yrel)}) - ToScreen({0, 0});
        dragAt_ += rel;
        Touch(kMouseTouchId, dragAt_, eng::Touch::Phase::Moved);
    } else if (mouseDown_) {
        Touch(kMouseTouchId, p, eng::Touch::Phase::Moved);
    }
}

void SdlInput::OnMouseButton(const SDL_MouseButtonEvent& e, bool down) {
    if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return;
    Input& in = engine_.input;
    const Vec2 p = ToScreen({static_cast<float>(e.x), static_cast<float>(e.y)});
    if (down) {
        ClearFocus();
        if (in.cursorLocked) {  // a locked cursor aims; it does not press the HUD
            in.QueueBlindPress();
            return;
        }
        mouseDown_ = true;
        in.QueuePress(p);
        Touch(kMouseTouchId, p, eng::Touch::Phase::Began);
    } else if (mouseDown_) {
        mouseDown_ = false;
        Touch(kMouseTouchId, dragLook_ ? dragAt_ : p, eng::Touch::Phase::Ended);
        dragLook_ = false;
    }
}

void SdlInput::OnFinger(const SDL_TouchFingerEvent& e) {
    const Vec2 p = ToScreen({e.x * windowW_, e.y * windowH_});
    const int id = static_cast<int>(e.fingerId & 0xFFFFF);
    if (e.type == SDL_FINGERDOWN) {
        ClearFocus();
        engine_.input.QueuePress(p);
        Touch(id, p, eng::Touch::Phase::Began);
    } else if (heldTouches_.count(id)) {
        Touch(id, p, e.type == SDL_FINGERUP ? eng::Touch::Phase::Ended : eng::Touch::Phase::Moved);
    }
}

}  // namespace eng
