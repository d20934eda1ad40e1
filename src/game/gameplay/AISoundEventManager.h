#pragma once
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// The scene-wide music, ambience and effects channels, switched by story and chase events.
class AISoundEventManager final : public eng::Component {
public:
    eng::Ref<eng::AudioSource> MusicSource;
    eng::Ref<eng::AudioSource> AmbienceSource;
    eng::Ref<eng::AudioSource> SFXSource;
    std::vector<eng::ClipRef> DetectSFXs;
    std::vector<eng::ClipRef> FollowMusic;
    eng::ClipRef defaultAmbience;
    eng::ClipRef defaultMusic;
    eng::ClipRef unfollowSound;
    eng::ClipRef releaseMusic;
    eng::ClipRef fireStart;
    eng::ClipRef doorOpen;
    eng::ClipRef hideSound;
    eng::ClipRef unhideSound;

    /// Switches the channels for one event; an unknown number layers the default music and ambience.
    void MusicEventPlay(int musicNumber);
    /// Starts music, ambience and effects with their assigned clips.
    void ButcherReleased();
    /// Silences music, ambience and effects, one-shots included.
    void StopAllMusic();
    /// Cuts the effects channel and plays the fire lighting sound on it.
    void PlayFireSFX();
    /// Cuts the effects channel and plays the door opening sound on it.
    void PlayDoorOpenSound();

    static void Describe(eng::TypeInfo<AISoundEventManager>& t);

protected:
    void OnCreate() override;

private:
    /// Plays one clip of `list` drawn at random on `source`; warns when the list is empty.
    void PlayRandom(eng::AudioSource* source, const std::vector<eng::ClipRef>& list, const char* what);
};
