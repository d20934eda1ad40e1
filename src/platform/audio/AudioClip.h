#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/core/TypeInfo.h"

namespace eng {

/// What a caption says of a clip: string-table entries ("" for none) for while it sounds and for the moment
/// it has stopped.
struct ClipCaption {
    std::string caption;
    std::string captionEnd;
};

/// A sound made from a recipe. Its name and length are known at once; the samples are synthesised the
/// first time something asks for them (a real output playing it, or the output's background worker), so
/// headless runs never pay for them. Safe to ask from several threads: one of them synthesises, the others
/// wait for it.
class AudioClip {
public:
    AudioClip(synth::ClipRecipe recipe, int sampleRate, ClipCaption caption = {});

    const std::string& name() const { return recipe_.name; }
    /// Seconds, exactly as the recipe gives it.
    float length() const { return recipe_.length; }
    int sampleRate() const { return sampleRate_; }
    /// round(length × sampleRate).
    size_t sampleCount() const;
    /// True when the recipe was made to loop without a seam.
    bool seamless() const { return recipe_.loop; }
    /// Mono samples within [-1, 1], synthesised on the first call and kept.
    const std::vector<float>& Samples() const;
    bool synthesised() const { return synthesised_.load(std::memory_order_acquire); }
    const ClipCaption& caption() const { return caption_; }

private:
    synth::ClipRecipe recipe_;
    int sampleRate_;
    ClipCaption caption_;
    mutable std::vector<float> samples_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> synthesised_{false};
};

using ClipRef = std::shared_ptr<const AudioClip>;

void ReadClip(const json& j, void* clip, LoadContext& c);
json WriteClip(const void* clip);
/// A clip in scene data: its name in the clip library, or null for none. An unknown name fails the load.
template <>
struct ValueOf<ClipRef> {
    static constexpr ValueType type{.kind = ValueKind::Custom, .dump = &WriteClip, .read = &ReadClip};
};

}  // namespace eng
