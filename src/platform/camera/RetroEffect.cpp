/*
 * Clamps the effect's raw properties for drawing and writes its frame-rate cap to the engine's
 * time on each update.
 */
#include "platform/camera/RetroEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace eng {

void RetroEffect::ApplyChanges() {
    ++applyCount_;
    time().targetFrameRate = appliedFrameRate();
}

int RetroEffect::appliedSubtractFade() const {
    return std::clamp(subtractFade, 0, kMaxSubtractFade);
}

// Finiteness is tested first because std::max would return a NaN given as its first argument.
float RetroEffect::appliedRedEmphasis() const {
    return std::isfinite(redEmphasis) ? std::max(redEmphasis, 0.0f) : 0.0f;
}

// Written again each update, so a changed cap needs no call.
void RetroEffect::OnUpdate() {
    time().targetFrameRate = appliedFrameRate();
}

void RetroEffect::Describe(TypeInfo<RetroEffect>& t) {
    t.Field<&RetroEffect::subtractFade>("subtractFade")
        .Field<&RetroEffect::redEmphasis>("redEmphasis")
        .Field<&RetroEffect::frameRateCap>("frameRateCap")
        .Op<&RetroEffect::ApplyChanges>("ApplyChanges");
}

}  // namespace eng
