#pragma once
#include <vector>

#include "platform/engine/Engine.h"

namespace eng {

/// Keys held down for a given time, as a player holds W to walk.
class KeyHold final : public Subsystem {
public:
    /// Presses `key` from the next frame and releases it once `seconds` of real time have run; holding a
    /// key that is already held restarts its time.
    void Hold(Key key, float seconds);
    bool Holding(Key key) const;
    void PreUpdate() override;

private:
    struct Held {
        Key key;
        float left;
    };
    std::vector<Held> held_;
};

}  // namespace eng
