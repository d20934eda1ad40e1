/*
 * Opens and closes gamepads and feeds their buttons and sticks into the engine's input. A button
 * press is resolved through the bindings to an action, queued along with that action's first key,
 * and remembered so that its release ends the same action. Sticks are polled once a frame rather
 * than taken from events: the left one holds the movement axes, the right one adds look motion.
 * All connected pads act together as one player.
 */
#include <algorithm>
#include <cmath>

#include "platform/input/SdlInput.h"
#include "platform/uikit/UI.h"

namespace eng {

namespace {

constexpr float kStickDeadZone = 0.22f;
constexpr float kStickLookPerSecond = 70.0f;  // mouse-axis units at full deflection

// Returns -1 to 1. A deflection of 0.61 becomes (0.61 - 0.22) / 0.78 = 0.5. The clamp matters at
// the negative end, where SDL's -32768 divided by 32767 goes slightly past -1.
float Stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
    if (std::abs(v) < kStickDeadZone) return 0;
    // Rescaled past the dead zone, so a small push still moves a little.
    return std::clamp((std::abs(v) - kStickDeadZone) / (1 - kStickDeadZone), 0.0f, 1.0f) *
           (v < 0 ? -1.0f : 1.0f);
}

}  // namespace

// An empty name matches no binding, so such a button still counts as a blind press in OnPadButton.
std::string PadButtonName(SDL_GameControllerButton b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return "A";
        case SDL_CONTROLLER_BUTTON_B:
            return "B";
        case SDL_CONTROLLER_BUTTON_X:
            return "X";
        case SDL_CONTROLLER_BUTTON_Y:
            return "Y";
        case SDL_CONTROLLER_BUTTON_START:
            return "Start";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Back";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "DPadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "DPadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "DPadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "DPadRight";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "LeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "RightShoulder";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return "LeftStick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return "RightStick";
        default:
            return {};
    }
}

void SdlInput::OnPadAdded(int deviceIndex) {
    // SDL reports an added pad by device index but a removed one by instance id, so the map is
    // keyed by the latter.
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
}

void SdlInput::OnPadRemoved(SDL_JoystickID id) {
    if (auto it = pads_.find(id); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // Sticks returns early once no pad is left and would never reset these; with another pad
        // connected, its next call sets them again.
        engine_.input.SetHeldAxis("Horizontal", 0);  // a pulled pad must not keep walking
        engine_.input.SetHeldAxis("Vertical", 0);
    }
}

void SdlInput::OnPadButton(SDL_GameControllerButton b, bool down) {
    Input& in = engine_.input;
    const std::string name = PadButtonName(b);
    if (down) {
        // What the button plays is decided as it goes down (a focus may come or go before it is released).
        const InputAction* a = in.bindings.PadAction(name, focused() != nullptr);
        if (!a) {
            in.QueueBlindPress();  // a full-screen layer still hears it
            return;
        }
        // Stored by name, so the release doesn't depend on the focus or on the address of an
        // action in the bindings.
        padActions_[name] = a->name;
        in.QueueAction(a->name, true);
        if (!a->keys.empty()) in.QueueKeyDown(a->keys.front());
        return;
    }
    const auto it = padActions_.find(name);
    // The press found no action, so there is nothing to release.
    if (it == padActions_.end()) return;
    in.QueueAction(it->second, false);
    if (const InputAction* a = in.bindings.Find(it->second); a && !a->keys.empty())
        in.QueueKeyUp(a->keys.front());
    padActions_.erase(it);
}

void SdlInput::Sticks(float dt) {
    if (pads_.empty()) return;
    Input& in = engine_.input;
    Vec2 move{0}, look{0};
    for (auto& [id, pad] : pads_) {
        // SDL's stick y grows downward, hence the minus. Pads are summed and clamped below, so two
        // pushed the same way move no faster than one.
        move += Vec2(Stick(pad, SDL_CONTROLLER_AXIS_LEFTX), -Stick(pad, SDL_CONTROLLER_AXIS_LEFTY));
        look += Vec2(Stick(pad, SDL_CONTROLLER_AXIS_RIGHTX), -Stick(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    }
    in.SetHeldAxis("Horizontal", std::clamp(move.x, -1.0f, 1.0f));
    in.SetHeldAxis("Vertical", std::clamp(move.y, -1.0f, 1.0f));
    if (look != Vec2(0)) {
        // Look is a speed, so it is scaled by the frame time: full deflection at 60 frames a
        // second adds 70 / 60, about 1.17 units, each frame.
        in.QueueAxisDelta("Mouse X", look.x * kStickLookPerSecond * dt);
        in.QueueAxisDelta("Mouse Y", look.y * kStickLookPerSecond * dt);
    }
    // With the focus gone, actions marked whileFocused stop applying to the buttons.
    if (move != Vec2(0) || look != Vec2(0)) ClearFocus();  // back to playing
}

}  // namespace eng
