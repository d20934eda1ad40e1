#include "platform/input/SdlInput.h"

#include <algorithm>
#include <cmath>

#include "platform/device/AppEvents.h"
#include "platform/render/Icons.h"
#include "platform/render/UIDraw.h"

namespace eng {

namespace {

constexpr int kMouseTouchId = 1 << 20;  // the mouse plays a finger of its own
constexpr float kStickDeadZone = 0.22f;
constexpr float kMouseAxisPerPixel = 0.1f;
constexpr float kStickLookPerSecond = 70.0f;  // mouse-axis units at full deflection

float Stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
    if (std::abs(v) < kStickDeadZone) return 0;
    // Rescaled past the dead zone, so a small push still moves a little.
    return std::clamp((std::abs(v) - kStickDeadZone) / (1 - kStickDeadZone), 0.0f, 1.0f) *
           (v < 0 ? -1.0f : 1.0f);
}

}  // namespace

Key KeyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return Key::Num0;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_AC_BACK:
            return Key::Back;
        case SDL_SCANCODE_F1:
            return Key::F1;
        case SDL_SCANCODE_F2:
            return Key::F2;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        default:
            return Key::Unknown;
    }
}

int PickFocus(const std::vector<Rect>& controls, int current, Vec2 dir) {
    if (controls.empty()) return -1;
    if (current < 0 || current >= static_cast<int>(controls.size())) {
        int best = 0;
        for (int i = 1; i < static_cast<int>(controls.size()); ++i) {
            const Rect &a = controls[static_cast<size_t>(i)], &b = controls[static_cast<size_t>(best)];
            if (a.y < b.y - 1 || (std::abs(a.y - b.y) <= 1 && a.x < b.x)) best = i;
        }
        return best;
    }
    const Vec2 from = controls[static_cast<size_t>(current)].Center();
    const Vec2 d = glm::length(dir) > 0 ? glm::normalize(dir) : Vec2(0, 1);
    int best = -1;
    float bestScore = 0;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        if (i == current) continue;
        const Vec2 to = controls[static_cast<size_t>(i)].Center() - from;
        const float along = glm::dot(to, d);
        if (along <= 1) continue;
        const float across = std::abs(to.x * d.y - to.y * d.x);
        if (across > along * 2) continue;  // well off to the side: not "that way"
        const float score = along + across * 2;
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

void SdlInput::SetWindowSize(int width, int height) {
    windowW_ = std::max(1, width);
    windowH_ = std::max(1, height);
}

Vec2 SdlInput::ToScreen(Vec2 p) const {
    return WindowToScreen(p, windowW_, windowH_, engine_.screen.width, engine_.screen.height);
}

namespace {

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

bool SdlInput::TakeResize(int& width, int& height) {
    if (!resized_) return false;
    resized_ = false;
    width = windowW_;
    height = windowH_;
    return true;
}

void SdlInput::Handle(const SDL_Event& e) {
    Input& in = engine_.input;
    auto notify = [&](AppEvent ev) {
        if (auto* a = engine_.Get<AppEvents>()) a->Notify(ev);
    };
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const Key k = KeyFromScancode(e.key.keysym.scancode);
            if (k == Key::Unknown) break;
            if (e.type == SDL_KEYDOWN) {
                in.QueueKeyDown(k);
            } else {
                in.QueueKeyUp(k);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as touches
            const Vec2 p = ToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            in.mousePosition = p;
            if (in.cursorLocked) {
                in.QueueAxisDelta("Mouse X", static_cast<float>(e.motion.xrel) * kMouseAxisPerPixel);
                in.QueueAxisDelta("Mouse Y", -static_cast<float>(e.motion.yrel) * kMouseAxisPerPixel);
            } else if (mouseDown_ && !dragLook_ && in.lookTouchId == kMouseTouchId &&
                       AtWindowEdge(e.motion)) {
                // A turning drag that meets the edge of the screen goes on with the mouse's own motion. Only
                // there: a pointer that reports where it is rather than how it moves (a pen, a remote
                // desktop) gives no motion once the cursor is held, and at the edge it has none left to give
                // anyway.
                Touch(kMouseTouchId, p, eng::Touch::Phase::Moved);
                dragLook_ = true;
                dragAt_ = p;
            } else if (dragLook_) {
                const Vec2 rel =
                    ToScreen({static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)}) -
                    ToScreen({0, 0});
                dragAt_ += rel;
                Touch(kMouseTouchId, dragAt_, eng::Touch::Phase::Moved);
            } else if (mouseDown_) {
                Touch(kMouseTouchId, p, eng::Touch::Phase::Moved);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const Vec2 p = ToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                focused_.reset();
                if (in.cursorLocked) {  // a locked cursor aims; it does not press the HUD
                    in.QueueBlindPress();
                    break;
                }
                mouseDown_ = true;
                in.QueuePress(p);
                Touch(kMouseTouchId, p, eng::Touch::Phase::Began);
            } else if (mouseDown_) {
                mouseDown_ = false;
                Touch(kMouseTouchId, dragLook_ ? dragAt_ : p, eng::Touch::Phase::Ended);
                dragLook_ = false;
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 p = ToScreen({e.tfinger.x * windowW_, e.tfinger.y * windowH_});
            const int id = static_cast<int>(e.tfinger.fingerId & 0xFFFFF);
            if (e.type == SDL_FINGERDOWN) {
                focused_.reset();
                in.QueuePress(p);
                Touch(id, p, eng::Touch::Phase::Began);
            } else if (heldTouches_.count(id)) {
                Touch(id, p, e.type == SDL_FINGERUP ? eng::Touch::Phase::Ended : eng::Touch::Phase::Moved);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    notify(AppEvent::FocusLost);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    notify(AppEvent::FocusGained);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    notify(AppEvent::WillEnterBackground);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (auto* a = engine_.Get<AppEvents>(); a && a->inBackground())
                        notify(AppEvent::DidEnterForeground);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    SetWindowSize(e.window.data1, e.window.data2);
                    resized_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            notify(AppEvent::WillEnterBackground);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            notify(AppEvent::DidEnterForeground);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                engine_.input.SetHeldAxis("Horizontal", 0);  // a pulled pad must not keep walking
                engine_.input.SetHeldAxis("Vertical", 0);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.type == SDL_CONTROLLERBUTTONDOWN) in.QueueBlindPress();
            Button(static_cast<SDL_GameControllerButton>(e.cbutton.button),
                   e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

void SdlInput::Button(SDL_GameControllerButton b, bool down) {
    Input& in = engine_.input;
    auto key = [&](Key k) {
        if (down)
            in.QueueKeyDown(k);
        else
            in.QueueKeyUp(k);
    };
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            if (focused_ && down)
                PressFocused();
            else if (!focused_)
                key(Key::E);
            else
                in.QueueKeyUp(Key::E);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            key(Key::G);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            key(Key::Escape);
            break;
        case SDL_CONTROLLER_BUTTON_BACK:
            key(Key::F1);
            break;
        case SDL_CONTROLLER_BUTTON_X:
            // Crouching is the HUD's own button (it shows crouch or stand), so the pad presses that button.
            if (down) {
                GameObject* o = FindIconButton("crouch");
                if (!o) o = FindIconButton("stand");
                if (o) in.QueuePress(o->GetComponent<UIRect>()->ScreenRect().Center());
            }
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: {
            if (!down) {
                sliderHold_ = 0;
                break;
            }
            const Vec2 dir = b == SDL_CONTROLLER_BUTTON_DPAD_UP     ? Vec2(0, -1)
                             : b == SDL_CONTROLLER_BUTTON_DPAD_DOWN ? Vec2(0, 1)
                             : b == SDL_CONTROLLER_BUTTON_DPAD_LEFT ? Vec2(-1, 0)
                                                                    : Vec2(1, 0);
            if (GameObject* f = focused_.get(); f && dir.y == 0)
                if (Slider* s = f->GetComponent<Slider>()) {
                    const float step = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) / 10;
                    s->SetValue(s->value + step * dir.x);
                    sliderHold_ = dir.x;
                    sliderHeld_ = 0;
                    sliderTarget_ = s->value;
                    break;
                }
            MoveFocus(dir);
            break;
        }
        default:
            break;
    }
}

std::vector<GameObject*> SdlInput::FocusableControls() const {
    std::vector<GameObject*> out;
    const UISystem* ui = engine_.Get<UISystem>();
    for (const UIDrawCmd& c : BuildUIDrawList(engine_)) {
        auto* o = const_cast<GameObject*>(c.source);
        if (!o || (!out.empty() && out.back() == o)) continue;
        const Component* control = nullptr;
        if (auto* b = o->GetComponent<eng::Button>(); b && b->isActiveAndEnabled() && b->interactable)
            control = b;
        else if (auto* t = o->GetComponent<Toggle>(); t && t->isActiveAndEnabled() && t->interactable)
            control = t;
        else if (auto* s = o->GetComponent<Slider>(); s && s->isActiveAndEnabled() && s->interactable)
            control = s;
        if (!control || !UISystem::Reachable(*o)) continue;
        // Covered by a panel drawn above it: a press would not reach it, so neither does the focus.
        const GameObject* hit = ui ? ui->HitTest(o->GetComponent<UIRect>()->ScreenRect().Center()) : o;
        bool reaches = false;
        for (const GameObject* h = hit; h && !reaches; h = h->parent()) reaches = h == o;
        if (reaches && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    }
    return out;
}

void SdlInput::MoveFocus(Vec2 dir) {
    const std::vector<GameObject*> controls = FocusableControls();
    std::vector<Rect> rects;
    int current = -1;
    for (size_t i = 0; i < controls.size(); ++i) {
        rects.push_back(controls[i]->GetComponent<UIRect>()->ScreenRect());
        if (controls[i] == focused_.get()) current = static_cast<int>(i);
    }
    const int next = PickFocus(rects, current, dir);
    if (next >= 0) focused_ = controls[static_cast<size_t>(next)];
}

void SdlInput::PressFocused() {
    GameObject* f = focused_.get();
    if (!f || f->GetComponent<Slider>()) return;  // sliders move with left and right
    engine_.input.QueuePress(f->GetComponent<UIRect>()->ScreenRect().Center());
}

GameObject* SdlInput::FindIconButton(const char* icon) const {
    for (GameObject* o : FocusableControls())
        if (const Image* img = o->GetComponent<Image>();
            img && o->GetComponent<eng::Button>() && IconForSprite(img->sprite.name) == icon)
            return o;
    return nullptr;
}

void SdlInput::BeginFrame(float dt) {
    Input& in = engine_.input;
    for (auto& [id, p] : heldTouches_)
        if (!touchedThisFrame_[id]) in.QueueTouch({id, p, eng::Touch::Phase::Stationary});
    touchedThisFrame_.clear();

    Vec2 move{0}, look{0};
    for (auto& [id, pad] : pads_) {
        move += Vec2(Stick(pad, SDL_CONTROLLER_AXIS_LEFTX), -Stick(pad, SDL_CONTROLLER_AXIS_LEFTY));
        look += Vec2(Stick(pad, SDL_CONTROLLER_AXIS_RIGHTX), -Stick(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    }
    if (!pads_.empty()) {
        in.SetHeldAxis("Horizontal", std::clamp(move.x, -1.0f, 1.0f));
        in.SetHeldAxis("Vertical", std::clamp(move.y, -1.0f, 1.0f));
        if (look != Vec2(0)) {
            in.QueueAxisDelta("Mouse X", look.x * kStickLookPerSecond * dt);
            in.QueueAxisDelta("Mouse Y", look.y * kStickLookPerSecond * dt);
        }
        if (move != Vec2(0) || look != Vec2(0)) focused_.reset();  // back to playing
    }
    if (GameObject* f = focused_.get(); f && !UISystem::Reachable(*f)) focused_.reset();
    SlideHeld(dt);

    if (dragLook_ && in.lookTouchId != kMouseTouchId) dragLook_ = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const SDL_bool rel = in.cursorLocked || dragLook_ ? SDL_TRUE : SDL_FALSE;
        if (SDL_GetRelativeMouseMode() != rel) SDL_SetRelativeMouseMode(rel);
        SDL_ShowCursor(in.cursorVisible && !in.cursorLocked ? SDL_ENABLE : SDL_DISABLE);
    }
}

void SdlInput::SlideHeld(float dt) {
    GameObject* f = focused_.get();
    Slider* s = f ? f->GetComponent<Slider>() : nullptr;
    if (sliderHold_ == 0 || !s || !s->interactable) {
        sliderHold_ = 0;
        return;
    }
    // A d-pad held on a slider drags it after a short pause, the whole track in a second and a half; the
    // unrounded target carries a slider of whole numbers past its rounding.
    sliderHeld_ += dt;
    if (sliderHeld_ < kSlideDelay) return;
    sliderTarget_ += sliderHold_ * (s->maxValue - s->minValue) * dt / kSlideSeconds;
    sliderTarget_ =
        std::clamp(sliderTarget_, std::min(s->minValue, s->maxValue), std::max(s->minValue, s->maxValue));
    s->SetValue(sliderTarget_);
}

}  // namespace eng
