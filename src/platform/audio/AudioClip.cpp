/*
 * Keeps a sound's recipe and renders its samples once, on first use.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

namespace eng {

AudioClip::AudioClip(synth::ClipRecipe recipe, int sampleRate, ClipCaption caption)
    : recipe_(std::move(recipe)), sampleRate_(sampleRate), caption_(std::move(caption)) {}

size_t AudioClip::sampleCount() const {
    return static_cast<size_t>(std::lround(recipe_.length * static_cast<float>(sampleRate_)));
}

const std::vector<float>& AudioClip::Samples() const {
    std::call_once(once_, [this] {
        samples_ = synth::Render(recipe_, sampleRate_);
        // Stored after samples_ is filled; the release pairs with the acquire in synthesised(), so
        // a reader seeing true also sees the samples.
        synthesised_.store(true, std::memory_order_release);
    });
    return samples_;
}

}  // namespace eng
