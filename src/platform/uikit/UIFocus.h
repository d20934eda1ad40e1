#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/uikit/UIDrawCmd.h"

namespace eng {

class Engine;
class GameObject;
class Input;

/// The control that a d-pad move from `current` in direction `dir` (screen pixels, y down) reaches among
/// `controls`: the nearest one ahead of it, favouring those straight ahead. -1 when none is ahead; with
/// no current control (-1), the top-left one.
int PickFocus(const std::vector<Rect>& controls, int current, Vec2 dir);

/// The gamepad's focus over the UI, driven by the bindings' actions: FocusUp/Down/Left/Right move it among
/// the controls a press could reach now, Submit presses the focused control, left and right step a
/// focused slider (held, they drag it), and an action that presses a HUD button by its picture presses it.
class UIFocus {
public:
    /// The focused control, or null.
    GameObject* focused() const { return focused_.get(); }
    /// Back to playing: nothing keeps the focus.
    void Clear();
    /// Once a frame, before the frame's presses reach the controls (it may add one).
    void Update(Engine& engine, Input& input);
    /// The controls a press could reach now, in draw order.
    static std::vector<GameObject*> FocusableControls(const Engine& engine);

private:
    void Move(const Engine& engine, Vec2 dir);

    static constexpr float kSlideDelay = 0.35f, kSlideSeconds = 1.5f;
    Ref<GameObject> focused_;
    float sliderHold_ = 0;    // -1 or 1 while a direction is held on the focused slider
    float sliderHeld_ = 0;    // seconds it has been held
    float sliderTarget_ = 0;  // where the held direction has dragged it, unrounded
};

}  // namespace eng
