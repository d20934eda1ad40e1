/*
 * Dispatches each SDL event to the handler for its kind and does the once-a-frame work that no
 * event triggers. Handle is meant to receive the window's events as they come; BeginFrame then
 * adds held touches and stick values, which must be queued before the engine's own frame makes
 * input current. Resize and quit are kept as flags for the caller to read.
 */
#include "platform/input/SdlInput.h"

#include <algorithm>

#include "platform/render/UIDraw.h"
#include "platform/uikit/UI.h"

namespace eng {

void SdlInput::SetWindowSize(int width, int height) {
    // Keeps a zero or negative size out of the point conversion in ToScreen.
    windowW_ = std::max(1, width);
    windowH_ = std::max(1, height);
}

Vec2 SdlInput::ToScreen(Vec2 p) const {
    return WindowToScreen(p, windowW_, windowH_, engine_.screen.width, engine_.screen.height);
}

// Leaves `width` and `height` untouched when it returns false.
bool SdlInput::TakeResize(int& width, int& height) {
    if (!resized_) return false;
    resized_ = false;
    width = windowW_;
    height = windowH_;
    return true;
}

GameObject* SdlInput::focused() const {
    // The engine may run without a UI system; then nothing counts as focused and ClearFocus does
    // nothing.
    const UISystem* ui = engine_.Get<UISystem>();
    return ui ? ui->focus().focused() : nullptr;
}

void SdlInput::ClearFocus() {
    if (auto* ui = engine_.Get<UISystem>()) ui->focus().Clear();
}

void SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            OnKey(e.key, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            OnMouseMotion(e.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            OnMouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            OnFinger(e.tfinger);
            break;
        case SDL_WINDOWEVENT:
            OnWindow(e.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            OnApp(AppEvent::WillEnterBackground);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            OnApp(AppEvent::DidEnterForeground);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OnPadAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            OnPadRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            OnPadButton(static_cast<SDL_GameControllerButton>(e.cbutton.button),
                        e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

void SdlInput::BeginFrame(float dt) {
    HeldTouches();
    Sticks(dt);
    // Comes before the cursor mode is chosen, so a drag that has ended frees the cursor in this
    // same frame.
    EndDragLook();
    const Input& in = engine_.input;
    // Without SDL's video subsystem there is no cursor to control, but touches and sticks above
    // still work.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const SDL_bool rel = in.cursorLocked || dragLook_ ? SDL_TRUE : SDL_FALSE;
        // Switches on a change alone, not every frame.
        if (SDL_GetRelativeMouseMode() != rel) SDL_SetRelativeMouseMode(rel);
        // A locked cursor is hidden even when cursorVisible is true.
        SDL_ShowCursor(in.cursorVisible && !in.cursorLocked ? SDL_ENABLE : SDL_DISABLE);
    }
}

}  // namespace eng
