#include "platform/input/KeyHold.h"

#include <algorithm>

namespace eng {

void KeyHold::Hold(Key key, float seconds) {
    engine().input.QueueKeyDown(key);
    for (Held& h : held_)
        if (h.key == key) {
            h.left = seconds;
            return;
        }
    held_.push_back({key, seconds});
}

bool KeyHold::Holding(Key key) const {
    return std::any_of(held_.begin(), held_.end(), [key](const Held& h) { return h.key == key; });
}

void KeyHold::PreUpdate() {
    const float dt = engine().time.unscaledDeltaTime;
    // Released keys go up with the next frame's input, so a hold of N frames' time lasts N frames.
    std::erase_if(held_, [&](Held& h) {
        h.left -= dt;
        if (h.left > 1e-5f) return false;
        engine().input.QueueKeyUp(h.key);
        return true;
    });
}

}  // namespace eng
