#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

/// One sounding clip of a source: the assigned clip or an overlapping one-shot.
struct AudioVoice {
    uint64_t id = 0;  // unique for the life of the engine; the output keys its channels by it
    ClipRef clip;
    float time = 0;  // seconds into the clip; runs on real time times pitch, whatever the time scale
    float volumeScale = 1;
    bool oneShot = false;
    long startFrame = 0;
};

/// A sound emitter on an object. The assigned `clip` plays through Play (and on enable with
/// playOnAwake); PlayOneShot layers extra voices on top; Stop silences all of them. Disabling the
/// component or deactivating its object stops it.
class AudioSource final : public Component {
public:
    ClipRef clip;
    bool loop = false;
    float volume = 1;  // 0..1
    bool playOnAwake = false;
    bool mute = false;
    float spatialBlend = 0;   // 0 plays in the head, 1 from the object's place in the world
    float minDistance = 1;    // full volume within it
    float maxDistance = 500;  // no further fading beyond it
    float pitch = 1;          // speed and pitch factor; 0 holds the voices still
    /// String-table entries a caption shows for whatever this source plays, in place of its clips' own
    /// (the killer's steps share their clip with the player's, which need none); "" keeps the clips'.
    std::string caption;
    std::string captionEnd;

    /// Restarts the assigned clip from its beginning; one-shots keep playing. Warns and does nothing
    /// without a clip or while the source is disabled.
    void Play();
    /// Adds an overlapping voice of `oneShot` at volume × volumeScale; the assigned clip and its voice are
    /// untouched. Warns and does nothing without a clip or while the source is disabled.
    void PlayOneShot(ClipRef oneShot, float volumeScale = 1);
    /// Silences the assigned clip and every one-shot at once.
    void Stop();
    /// True while the assigned clip plays; one-shots do not count. A looping clip plays until stopped,
    /// another one ends after its length.
    bool isPlaying() const { return playback_.main.has_value(); }
    /// Seconds into the assigned clip's voice; 0 when it is not playing.
    float playbackTime() const { return playback_.main ? playback_.main->time : 0; }
    /// playbackTime() as a fraction of the clip's length.
    float progress() const;

    const AudioVoice* mainVoice() const { return playback_.main ? &*playback_.main : nullptr; }
    const std::vector<AudioVoice>& oneShots() const { return playback_.oneShots; }
    bool sounding() const { return playback_.main || !playback_.oneShots.empty(); }

    /// Distance fading: 1 within minDistance, then minDistance / distance, held from maxDistance on.
    float Attenuation(float distance) const;

    /// What the source plays, for the state dump; scene data cannot set it.
    struct Playback {
        std::optional<AudioVoice> main;
        std::vector<AudioVoice> oneShots;
    };

    static void Describe(TypeInfo<AudioSource>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    bool CanPlay(const ClipRef& c, const char* what);
    AudioVoice NewVoice(ClipRef c, float volumeScale, bool oneShot);
    /// Moves the voices on by `dt` real seconds; the voices started in `frame` stay at 0 until the next.
    void Advance(float dt, long frame);

    Playback playback_;
    bool live_ = false;
    bool skipAwake_ = false;
    bool listed_ = false;  // in the audio system's list of sounding sources
};

template <>
struct ValueOf<AudioSource::Playback> {
    static json Dump(const void* playback);
    static constexpr ValueType type{.kind = ValueKind::State,
                                    .what = "'playback' is the source's own state and cannot be set",
                                    .dump = &Dump};
};

}  // namespace eng
