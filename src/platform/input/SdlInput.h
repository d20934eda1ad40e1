#pragma once
#include <SDL.h>

#include <map>
#include <string>

#include "platform/device/AppEvents.h"
#include "platform/engine/Engine.h"

namespace eng {

class GameObject;

/// The engine key an SDL scancode stands for; Unknown for keys the game does not use. The phone's back
/// button is Back (read by the game as Escape).
Key KeyFromScancode(SDL_Scancode sc);
/// The bindings' name of a gamepad button ("A", "DPadUp"...); empty for one they cannot name.
std::string PadButtonName(SDL_GameControllerButton b);

/// Turns the window's events into the engine's input: keys, mouse motion and clicks, touches, the back
/// button, gamepads (sticks, and buttons played as the bindings' actions), app-state notifications,
/// resizes and quit. Each concern has a file of its own (SdlKeys, SdlPointer, SdlGamepad, SdlWindow).
class SdlInput {
public:
    explicit SdlInput(Engine& engine) : engine_(engine) {}

    /// The window's drawable size, for turning window points into the game's screen pixels.
    void SetWindowSize(int width, int height);
    /// Feeds one event.
    void Handle(const SDL_Event& event);
    /// Once a frame, before the engine's frame: held touches, gamepad sticks and the cursor mode.
    void BeginFrame(float dt);

    bool quitRequested() const { return quit_; }
    /// The control the gamepad's d-pad has focused (the UI keeps the focus), or null.
    GameObject* focused() const;
    /// A new window size from the user (resize); the caller resizes the renderer. Cleared on read.
    bool TakeResize(int& width, int& height);

private:
    void OnKey(const SDL_KeyboardEvent& e, bool down);
    void OnMouseMotion(const SDL_MouseMotionEvent& e);
    void OnMouseButton(const SDL_MouseButtonEvent& e, bool down);
    void OnFinger(const SDL_TouchFingerEvent& e);
    void HeldTouches();
    /// Once a frame: a turning drag whose look area let it go ends its hold on the cursor.
    void EndDragLook();
    void OnWindow(const SDL_WindowEvent& e);
    void OnApp(AppEvent ev);
    void OnPadAdded(int deviceIndex);
    void OnPadRemoved(SDL_JoystickID id);
    void OnPadButton(SDL_GameControllerButton b, bool down);
    void Sticks(float dt);
    Vec2 ToScreen(Vec2 windowPoint) const;
    void Touch(int id, Vec2 screen, eng::Touch::Phase phase);
    void ClearFocus();

    Engine& engine_;
    int windowW_ = 1280, windowH_ = 720;
    bool quit_ = false;
    bool resized_ = false;
    std::map<int, Vec2> heldTouches_;  // id -> screen point, for the frames without an event
    std::map<int, bool> touchedThisFrame_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<std::string, std::string> padActions_;  // button -> the action its press played, until released
    bool mouseDown_ = false;
    // A mouse drag that turns the view and meets the screen's edge goes on with the mouse's own motion: the
    // cursor is held there (relative mode) and the finger the mouse plays moves on from where it met it.
    bool dragLook_ = false;
    Vec2 dragAt_{0};
};

}  // namespace eng
