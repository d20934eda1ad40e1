#include "platform/audio/AudioClip.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace eng {

AudioClip::AudioClip(synth::ClipRecipe recipe, int sampleRate)
    : recipe_(std::move(recipe)), sampleRate_(sampleRate) {}

size_t AudioClip::sampleCount() const {
    return static_cast<size_t>(std::lround(recipe_.length * static_cast<float>(sampleRate_)));
}

const std::vector<float>& AudioClip::Samples() const {
    if (!synthesised_) {
        samples_ = synth::Render(recipe_, sampleRate_);
        synthesised_ = true;
    }
    return samples_;
}

void Codec<ClipRef>::Read(const json& j, ClipRef& v, LoadContext& c) {
    if (j.is_null()) return v.reset();
    if (!j.is_string()) return c.Fail("expected an audio clip name, got " + j.dump());
    AudioSystem* audio = c.engine() ? c.engine()->Get<AudioSystem>() : nullptr;
    if (!audio) return c.Fail("no audio system to find clip '" + j.get<std::string>() + "'");
    v = audio->Find(j.get<std::string>());
    if (v) return;
    std::string why = "unknown audio clip '" + j.get<std::string>() + "'";
    if (!audio->libraryError().empty()) why += " (the clip library did not load)";
    c.Fail(why);
}

json Codec<ClipRef>::Write(const ClipRef& v) {
    if (v) return v->name();
    return nullptr;
}

}  // namespace eng
