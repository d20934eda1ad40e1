/*
 * Keeps the voices a source is playing and moves them through their clips. Play and PlayOneShot
 * check the clip and the enabled state, then create a voice that also puts the source on the audio
 * system's list. From there AudioSystem calls Advance once a frame, which drops voices that have
 * ended, and reads the rest for its mix. No sound is output here; playback_ is the state that the
 * mix, the captions and the dump read.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace eng {

bool AudioSource::CanPlay(const ClipRef& c, const char* what) {
    if (!c) {
        log().Warning(fmt::format("AudioSource on '{}': {} without a clip", gameObject().Path(), what));
        return false;
    }
    if (!isActiveAndEnabled()) {
        log().Warning(
            fmt::format("AudioSource on '{}' is disabled: cannot play '{}'", gameObject().Path(), c->name()));
        return false;
    }
    return true;
}

// Listing the source is what gets its voices advanced. Without an AudioSystem the voice keeps id 0
// and stays at time 0.
AudioVoice AudioSource::NewVoice(ClipRef c, float volumeScale, bool oneShot) {
    AudioVoice v;
    v.clip = std::move(c);
    v.volumeScale = volumeScale;
    v.oneShot = oneShot;
    v.startFrame = engine().time.frameCount;
    if (auto* audio = engine().Get<AudioSystem>()) {
        v.id = audio->NextVoiceId();
        audio->List(*this);
    }
    return v;
}

void AudioSource::Play() {
    if (!CanPlay(clip, "Play")) return;
    // Replaces a voice still playing, so the clip starts over at time 0 under a new id.
    playback_.main = NewVoice(clip, 1, false);
}

void AudioSource::PlayOneShot(ClipRef oneShot, float volumeScale) {
    if (!CanPlay(oneShot, "PlayOneShot")) return;
    playback_.oneShots.push_back(NewVoice(std::move(oneShot), volumeScale, true));
}

void AudioSource::Stop() {
    // A stop that reaches a source before its enable step in the same activation (a manager silencing
    // its channels at creation) must win over playOnAwake, whatever order the objects load in.
    if (!live_ && isActiveAndEnabled()) skipAwake_ = true;
    // The source stays on the audio system's list until the next PostLateUpdate, so a Play before
    // then needs no second entry.
    playback_ = {};
}

float AudioSource::progress() const {
    if (!playback_.main || playback_.main->clip->length() <= 0) return 0;
    return playback_.main->time / playback_.main->clip->length();
}

// With minDistance 2 and maxDistance 10, distance 1 gives 1, 4 gives 0.5 and 50 gives 0.2. The
// floor of 0.001 keeps the divisor above zero, and a maxDistance below minDistance counts as equal
// to it.
float AudioSource::Attenuation(float distance) const {
    const float lo = std::max(minDistance, 1e-3f);
    const float hi = std::max(maxDistance, lo);
    return lo / std::clamp(distance, lo, hi);
}

void AudioSource::OnEnable() {
    // Tells Stop that the enable step has run. The skip flag is cleared at once, so it suppresses
    // a single playOnAwake start.
    live_ = true;
    const bool skip = skipAwake_;
    skipAwake_ = false;
    if (playOnAwake && !skip) {
        if (clip)
            Play();
        else
            log().Warning(
                fmt::format("AudioSource on '{}': playOnAwake without a clip", gameObject().Path()));
    }
}

void AudioSource::OnDisable() {
    live_ = false;
    playback_ = {};
}

void AudioSource::OnDestroy() {
    playback_ = {};
}

// Negative pitch counts as 0, which holds the voices where they are.
void AudioSource::Advance(float dt, long frame) {
    const float step = dt * std::max(pitch, 0.0f);
    // Returns false once a voice has played to its end.
    auto run = [&](AudioVoice& v, bool looping) {
        // A voice begun this frame is first mixed at time 0, so its opening is not skipped.
        if (v.startFrame >= frame) return true;
        v.time += step;
        const float len = v.clip->length();
        if (v.time < len) return true;
        if (!looping) return false;
        // Carries the overshoot into the next round: a 2 s clip at 2.1 s goes on at 0.1, and a
        // step longer than the clip still lands inside it.
        v.time = std::fmod(v.time, len);
        return true;
    };
    if (playback_.main && !run(*playback_.main, loop)) playback_.main.reset();
    auto& shots = playback_.oneShots;
    shots.erase(std::remove_if(shots.begin(), shots.end(), [&](AudioVoice& v) { return !run(v, false); }),
                shots.end());
}

// With no main voice, "clip" is null and "time" is 0; one-shots appear by clip name only.
json ValueOf<AudioSource::Playback>::Dump(const void* playback) {
    const auto& p = *static_cast<const AudioSource::Playback*>(playback);
    json shots = json::array();
    for (auto& v : p.oneShots) shots.push_back(v.clip->name());
    return {{"playing", p.main.has_value()},
            {"clip", p.main ? json(p.main->clip->name()) : json(nullptr)},
            {"time", p.main ? p.main->time : 0.0f},
            {"oneShots", std::move(shots)}};
}

// The playback entry is there for the state dump; its ValueOf marks it as state that scene data
// cannot set.
void AudioSource::Describe(TypeInfo<AudioSource>& t) {
    t.Field<&AudioSource::clip>("clip")
        .Field<&AudioSource::loop>("loop")
        .Field<&AudioSource::volume>("volume", Limits{0, 1})
        .Field<&AudioSource::playOnAwake>("playOnAwake")
        .Field<&AudioSource::mute>("mute")
        .Field<&AudioSource::spatialBlend>("spatialBlend", Limits{0, 1})
        .Field<&AudioSource::minDistance>("minDistance", Limits{0})
        .Field<&AudioSource::maxDistance>("maxDistance", Limits{0})
        .Field<&AudioSource::pitch>("pitch", Limits{0, 10, true})
        .Field<&AudioSource::caption>("caption")
        .Field<&AudioSource::captionEnd>("captionEnd")
        .Field<&AudioSource::playback_>("playback")
        .Op<&AudioSource::Play>("Play")
        .Op<&AudioSource::PlayOneShot>("PlayOneShot")
        .Op<&AudioSource::Stop>("Stop")
        .Op<&AudioSource::isPlaying>("isPlaying");
}

}  // namespace eng
