/*
 * Turns SDL key events into the engine's queued key-downs and key-ups. Scancodes name physical
 * positions, so the mapping ignores the user's keyboard layout; keys without a mapping come out as
 * Unknown and are dropped before the queue.
 */
#include "platform/input/SdlInput.h"

namespace eng {

Key KeyFromScancode(SDL_Scancode sc) {
    // The offset carries over, so SDL_SCANCODE_C, two past A, gives Key::A + 2. This needs Key to
    // list its letters, and Num1 to Num9, consecutively in the same order.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    switch (sc) {
        // SDL places 0 after 9, outside the range above.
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

void SdlInput::OnKey(const SDL_KeyboardEvent& e, bool down) {
    // A held key makes SDL repeat its down event; only the first is queued.
    if (e.repeat) return;
    const Key k = KeyFromScancode(e.keysym.scancode);
    if (k == Key::Unknown) return;
    if (down)
        engine_.input.QueueKeyDown(k);
    else
        engine_.input.QueueKeyUp(k);
}

}  // namespace eng
