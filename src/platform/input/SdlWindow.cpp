/*
 * Passes window focus, minimise and restore events on to AppEvents, if that subsystem exists, and
 * records size changes for the rest of SdlInput.
 */
#include "platform/input/SdlInput.h"

namespace eng {

void SdlInput::OnApp(AppEvent ev) {
    if (auto* a = engine_.Get<AppEvents>()) a->Notify(ev);
}

void SdlInput::OnWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            OnApp(AppEvent::FocusLost);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            OnApp(AppEvent::FocusGained);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            OnApp(AppEvent::WillEnterBackground);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // SDL also sends RESTORED when a maximised window returns to normal size, so the
            // foreground event goes out only if the app was in the background.
            if (auto* a = engine_.Get<AppEvents>(); a && a->inBackground())
                OnApp(AppEvent::DidEnterForeground);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SetWindowSize(e.data1, e.data2);
            resized_ = true;
            break;
        default:
            break;
    }
}

}  // namespace eng
