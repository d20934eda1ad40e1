/*
 * Turns numbered events and named calls into stops and starts on three shared audio sources. An
 * event usually stops the channels it takes over, plays one-shots on them and leaves the others
 * running, so what is heard also depends on earlier events. The helpers accept a null source, so a
 * scene may leave a channel unassigned.
 */
#include "game/gameplay/AISoundEventManager.h"

#include "platform/core/Random.h"
#include "platform/engine/Engine.h"

namespace {
void Stop(eng::AudioSource* s) {
    if (s) s->Stop();
}
void Start(eng::AudioSource* s) {
    if (s) s->Play();
}
void Once(eng::AudioSource* s, const eng::ClipRef& clip) {
    if (s) s->PlayOneShot(clip);
}
}  // namespace

void AISoundEventManager::OnCreate() {
    // Ambience keeps whatever the scene started it with.
    Stop(MusicSource.get());
    Stop(SFXSource.get());
}

void AISoundEventManager::PlayRandom(eng::AudioSource* source, const std::vector<eng::ClipRef>& list,
                                     const char* what) {
    // Three clips give the bounds 0 and 2 below. For an empty list, size() - 1 would wrap round to
    // the largest size_t, so this return has to come first.
    if (list.empty()) {
        log().Warning(fmt::format("AISoundEventManager: {} is empty, nothing to play.", what));
        return;
    }
    Once(source, list[eng::UniformInt<size_t>(engine().rng, 0, list.size() - 1)]);
}

void AISoundEventManager::MusicEventPlay(int musicNumber) {
    eng::AudioSource* music = MusicSource.get();
    eng::AudioSource* ambience = AmbienceSource.get();
    eng::AudioSource* sfx = SFXSource.get();
    switch (musicNumber) {
        // The stop keeps repeated events from layering one follow track over another; the ambience
        // plays on underneath.
        case 1:
            Stop(music);
            PlayRandom(music, FollowMusic, "FollowMusic");
            break;
        case 2:
            Stop(sfx);
            PlayRandom(sfx, DetectSFXs, "DetectSFXs");
            break;
        // Only ambience and effects get a new sound here, so the music stays silent.
        case 3:
            Stop(music);
            Stop(ambience);
            Stop(sfx);
            Stop(music);
            Once(ambience, defaultAmbience);
            Once(sfx, unfollowSound);
            break;
        case 4:
            Stop(music);
            Stop(ambience);
            Once(music, defaultMusic);
            Once(ambience, defaultAmbience);
            // Starts the sources' own assigned clips in addition to the two one-shots above.
            ButcherReleased();
            break;
        case 5:
            // All three channels go quiet first, so the release music is heard alone.
            StopAllMusic();
            Once(music, releaseMusic);
            break;
        // Events 6 and 7 share the effects channel and each stops it first: hiding and quickly
        // coming out leaves only the later sound.
        case 6:
            Stop(sfx);
            Once(sfx, hideSound);
            break;
        case 7:
            Stop(sfx);
            Once(sfx, unhideSound);
            break;
        default:
            Once(music, defaultMusic);
            Once(ambience, defaultAmbience);
            break;
    }
}

void AISoundEventManager::ButcherReleased() {
    Start(MusicSource.get());
    Start(AmbienceSource.get());
    Start(SFXSource.get());
}

void AISoundEventManager::StopAllMusic() {
    Stop(MusicSource.get());
    Stop(AmbienceSource.get());
    Stop(SFXSource.get());
}

// A detection or hiding sound still playing on this channel is cut short.
void AISoundEventManager::PlayFireSFX() {
    Stop(SFXSource.get());
    Once(SFXSource.get(), fireStart);
}

void AISoundEventManager::PlayDoorOpenSound() {
    Stop(SFXSource.get());
    Once(SFXSource.get(), doorOpen);
}

void AISoundEventManager::Describe(eng::TypeInfo<AISoundEventManager>& t) {
    t.Field<&AISoundEventManager::MusicSource>("MusicSource")
        .Field<&AISoundEventManager::AmbienceSource>("AmbienceSource")
        .Field<&AISoundEventManager::SFXSource>("SFXSource")
        .Field<&AISoundEventManager::DetectSFXs>("DetectSFXs")
        .Field<&AISoundEventManager::FollowMusic>("FollowMusic")
        .Field<&AISoundEventManager::defaultAmbience>("defaultAmbience")
        .Field<&AISoundEventManager::defaultMusic>("defaultMusic")
        .Field<&AISoundEventManager::unfollowSound>("unfollowSound")
        .Field<&AISoundEventManager::releaseMusic>("releaseMusic")
        .Field<&AISoundEventManager::fireStart>("fireStart")
        .Field<&AISoundEventManager::doorOpen>("doorOpen")
        .Field<&AISoundEventManager::hideSound>("hideSound")
        .Field<&AISoundEventManager::unhideSound>("unhideSound")
        .Op<&AISoundEventManager::MusicEventPlay>("MusicEventPlay")
        .Op<&AISoundEventManager::ButcherReleased>("ButcherReleased")
        .Op<&AISoundEventManager::StopAllMusic>("StopAllMusic")
        .Op<&AISoundEventManager::PlayFireSFX>("PlayFireSFX")
        .Op<&AISoundEventManager::PlayDoorOpenSound>("PlayDoorOpenSound");
}
