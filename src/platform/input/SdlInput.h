#pragma once
#include <SDL.h>

#include <map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/uikit/UI.h"

namespace eng {

/// The engine key an SDL scancode stands for; Unknown for keys the game does not use. The phone's back
/// button is Back (read by the game as Escape).
Key KeyFromScancode(SDL_Scancode sc);

/// The control that a d-pad move from `current` in direction `dir` (screen pixels, y down) reaches among
/// `controls`: the nearest one ahead of it, favouring those straight ahead. -1 when none is ahead; with
/// no current control (-1), the top-left one.
int PickFocus(const std::vector<Rect>& controls, int current, Vec2 dir);

/// Turns the window's events into the engine's input: keys, mouse motion and clicks, touches, the back
/// button, gamepads (sticks, buttons, d-pad menu focus), app-state notifications, resizes and quit.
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
    /// The control the gamepad's d-pad has focused, or null.
    GameObject* focused() const { return focused_.get(); }
    /// A new window size from the user (resize); the caller resizes the renderer. Cleared on read.
    bool TakeResize(int& width, int& height);

private:
    Vec2 ToScreen(Vec2 windowPoint) const;
    void Touch(int id, Vec2 screen, eng::Touch::Phase phase);
    void Button(SDL_GameControllerButton b, bool down);
    void MoveFocus(Vec2 dir);
    std::vector<GameObject*> FocusableControls() const;
    void PressFocused();
    GameObject* FindIconButton(const char* icon) const;
    void SlideHeld(float dt);

    static constexpr float kSlideDelay = 0.35f, kSlideSeconds = 1.5f;

    Engine& engine_;
    int windowW_ = 1280, windowH_ = 720;
    bool quit_ = false;
    bool resized_ = false;
    std::map<int, Vec2> heldTouches_;  // id -> screen point, for the frames without an event
    std::map<int, bool> touchedThisFrame_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    Ref<GameObject> focused_;
    bool mouseDown_ = false;
    // A mouse drag that turns the view and meets the screen's edge goes on with the mouse's own motion: the
    // cursor is held there (relative mode) and the finger the mouse plays moves on from where it met it.
    bool dragLook_ = false;
    Vec2 dragAt_{0};
    float sliderHold_ = 0;    // -1 or 1 while a d-pad direction is held on the focused slider
    float sliderHeld_ = 0;    // seconds it has been held
    float sliderTarget_ = 0;  // where the held d-pad has dragged it, unrounded
};

}  // namespace eng
