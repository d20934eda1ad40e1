#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// A floor that answers the player's feet with steps of its own, known by the texture it is drawn with.
struct FootstepSurface {
    std::string texture;
    std::vector<eng::ClipRef> clips;

    static void Describe(eng::TypeInfo<FootstepSurface>& t);
};

/// The player's own sound source: one player sound at a time, and the player's footsteps under it.
class PlayerSoundHandler final : public eng::Component {
public:
    eng::Ref<eng::AudioSource> m_AudioSource;
    std::vector<eng::ClipRef> m_AudioClipList;

    /// Steps on an ordinary floor, taken in turn; none: the player walks without a sound.
    std::vector<eng::ClipRef> footstepClips;
    /// Steps that climb or go down (stairs, a ramp); none: the floor's steps.
    std::vector<eng::ClipRef> stairClips;
    /// Floors with steps of their own; the rest sound as footstepClips.
    std::vector<FootstepSurface> footstepSurfaces;
    /// Metres between footfalls at a walk; running strides are longer, crouched ones shorter.
    float stepLength = 0.8f;
    /// The one-shot scale of a walking step; running is louder, creeping while crouched much quieter.
    float footstepVolume = 0.7f;

    /// Cuts whatever the player sounds, then plays clip `soundsToPlay` once; an index off the list is logged.
    void PlayPlayerSound(int soundsToPlay);
    /// Cuts every player sound, one-shots included.
    void StopAllSounds();

    /// Footfalls sounded since the scene started, for checks.
    int footstepCount() const { return footstepCount_; }

    static void Describe(eng::TypeInfo<PlayerSoundHandler>& t);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    enum class Gait { Walk, Run, Crouch };
    Gait CurrentGait(float speed) const;
    const std::vector<eng::ClipRef>& FloorClips();
    void Step(Gait gait, bool climbing);

    eng::Vec3 lastPosition_{0};
    bool tracking_ = false;
    float sinceStep_ = 0;  // metres walked since the last footfall
    float climb_ = 0;      // height changed over those metres
    float stillFor_ = 0;   // seconds without moving
    size_t nextClip_ = 0;
    int footstepCount_ = 0;
};
