#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

/// The low-fidelity post effect of a camera: darkening by subtraction, a red emphasis and a frame-rate cap.
/// The renderer reads appliedSubtractFade(), appliedDarkness() and appliedRedEmphasis() when it draws
/// the camera on this object. The picture always shows the current properties (so a property changed
/// without ApplyChanges never leaves a stale picture, such as a red tint that stays or a bright first
/// frame before a fade-in); ApplyChanges makes the cap take effect at once instead of at the next update.
class RetroEffect final : public Component {
public:
    static constexpr int kMaxSubtractFade = 25;

    /// 0 the normal picture .. 25 fully dark.
    int subtractFade = 0;
    /// 0 none; the game pulses it between 0 and 3.
    float redEmphasis = 0;
    /// Frames per second applied every frame as the engine's target frame rate; -1 (or any value of 0 or
    /// less) leaves the rate to the platform's default.
    int frameRateCap = -1;

    /// Applies the properties now, the frame-rate cap included.
    void ApplyChanges();

    /// The darkening the picture shows, clamped to 0..25.
    int appliedSubtractFade() const;
    /// appliedSubtractFade() / 25: 0 normal, 1 black.
    float appliedDarkness() const { return static_cast<float>(appliedSubtractFade()) / kMaxSubtractFade; }
    /// The red emphasis the picture shows; never negative (a non-finite value counts as 0).
    float appliedRedEmphasis() const;
    /// The target frame rate this effect asks for: the cap, or -1 for the platform's default.
    int appliedFrameRate() const { return frameRateCap > 0 ? frameRateCap : -1; }
    /// How many times ApplyChanges ran (for diagnostics and tests).
    int applyCount() const { return applyCount_; }

    static void Describe(TypeInfo<RetroEffect>& t);

protected:
    void OnUpdate() override;

private:
    int applyCount_ = 0;
};

}  // namespace eng
