#pragma once

namespace eng {

class Device;

/// Keeps the system's screensaver in step with the device's sleep timeout. SDL suspends the screensaver
/// for every window it opens; a game that lets the system decide must hand it back.
class ScreenSaverSync {
public:
    /// Once a frame with SDL's video up: NeverSleep suspends the screensaver, anything else (or no device)
    /// allows it. Calls SDL only when the wish changes.
    void Update(const Device* device);
    /// What was last applied: true while the screen is kept awake.
    bool keepingAwake() const { return applied_ == 1; }

private:
    int applied_ = -1;
};

}  // namespace eng
