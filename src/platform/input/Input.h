#pragma once
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/ActionMap.h"
#include "platform/input/Keys.h"

namespace eng {

struct Touch {
    int id = 0;
    Vec2 position{0};  // screen pixels, origin top-left
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

/// Input of the current frame. The window or the runner queues events; BeginFrame makes them current.
class Input {
public:
    /// True in the frame the key went down. The phone's back button arrives as Escape.
    bool GetKeyDown(Key k) const { return down_.count(k) > 0; }
    bool GetKey(Key k) const { return held_.count(k) > 0; }
    bool GetKeyUp(Key k) const { return up_.count(k) > 0; }
    /// "Horizontal", "Vertical" (-1..1 from the keys the bindings give them, sticks), "Mouse X", "Mouse Y"
    /// (this frame's motion).
    float GetAxis(const std::string& name) const;
    /// An action of the bindings, played by a gamepad button: true in the frame it went down.
    bool GetActionDown(const std::string& action) const { return actionsDown_.count(action) > 0; }
    bool GetAction(const std::string& action) const { return actionsHeld_.count(action) > 0; }
    bool GetActionUp(const std::string& action) const { return actionsUp_.count(action) > 0; }
    void QueueAction(const std::string& action, bool down);
    const std::set<std::string>& actionsDown() const { return actionsDown_; }

    void QueueKeyDown(Key k);
    void QueueKeyUp(Key k);
    /// Adds to an axis for the next frame (mouse motion, gamepad look).
    void QueueAxisDelta(const std::string& axis, float delta);
    /// Holds an axis at a value until changed (gamepad stick).
    void SetHeldAxis(const std::string& axis, float value);
    void QueueTouch(const Touch& t);
    /// A press at a screen point in the next frame (touch or mouse), for the UI.
    void QueuePress(Vec2 screenPoint);
    /// A press in the next frame that points at nothing on the screen (a click while the cursor aims, a
    /// gamepad button): it reaches no control, but a layer covering the screen takes it.
    void QueueBlindPress() { ++queuedBlindPresses_; }

    /// For a layer over the UI: takes this frame's presses of every kind (screen presses, presses that
    /// point at nothing, keys and actions going down, which then are not held either); true if there was
    /// any.
    bool TakePresses();
    /// For a layer over the UI: takes the touch `id` out of this frame.
    void TakeTouch(int id);
    /// A press in this frame, for what turns an action into a press before the UI routes the presses.
    void AddPress(Vec2 screenPoint) { presses_.push_back(screenPoint); }

    void BeginFrame();

    const std::vector<Touch>& touches() const { return touches_; }
    const std::vector<Vec2>& presses() const { return presses_; }

    /// What keys and gamepad buttons mean; the engine loads them from assets/input/bindings.json.
    ActionMap bindings;

    bool cursorLocked = false;
    bool cursorVisible = true;
    /// The touch a look area is turning the view with, or -1: a window lets a mouse drag there run on past
    /// the screen's edges.
    int lookTouchId = -1;
    Vec2 mousePosition{0};

private:
    std::set<Key> down_, held_, up_;
    std::vector<std::pair<Key, bool>> queuedKeys_;
    std::set<std::string> actionsDown_, actionsHeld_, actionsUp_;
    std::vector<std::pair<std::string, bool>>
        queuedActions_;  // in arrival order: a release then a press is a new press
    std::unordered_map<std::string, float> axes_, queuedAxes_, heldAxes_;
    std::vector<Touch> touches_, queuedTouches_;
    std::vector<Vec2> presses_, queuedPresses_;
    int blindPresses_ = 0, queuedBlindPresses_ = 0;
};

}  // namespace eng
