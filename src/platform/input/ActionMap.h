#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/input/Keys.h"

namespace eng {

/// One thing the player can do, as the bindings file names it.
struct InputAction {
    std::string name;
    /// The keys that are this action; a gamepad button bound to it presses the first of them.
    std::vector<Key> keys;
    /// Left to the UI: presses the HUD button whose picture's name holds one of these words.
    std::vector<std::string> pressesButtonShowing;
    /// Applies only while a UI control has the gamepad's focus.
    bool whileFocused = false;
};

/// Keys and gamepad buttons to actions and axes, read from a data file (assets/input/bindings.json).
class ActionMap {
public:
    /// Replaces the bindings with the file's; false with the reason (the file and what is wrong) in
    /// `error`, the bindings then unchanged.
    bool Load(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, const std::string& where, std::string& error);

    const InputAction* Find(const std::string& action) const;
    /// The actions a gamepad button ("A", "DPadUp"...) is bound to, in the order they are tried: the first
    /// that applies is what the button does.
    const std::vector<std::string>& PadButton(const std::string& button) const;
    /// The action of `button` that applies: the first whose condition holds; null for none.
    const InputAction* PadAction(const std::string& button, bool uiFocused) const;

    struct Axis {
        std::vector<Key> positive, negative;
    };
    /// The keys that move an axis ("Horizontal", "Vertical"); null for an axis no key moves.
    const Axis* KeyAxis(const std::string& axis) const;

private:
    std::map<std::string, InputAction> actions_;
    std::map<std::string, std::vector<std::string>> pad_;
    std::map<std::string, Axis> axes_;
};

}  // namespace eng
