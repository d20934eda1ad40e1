#pragma once
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// The player's own sound source: one player sound at a time.
class PlayerSoundHandler final : public eng::Component {
public:
    eng::Ref<eng::AudioSource> m_AudioSource;
    std::vector<eng::ClipRef> m_AudioClipList;

    /// Cuts whatever the player sounds, then plays clip `soundsToPlay` once; an index off the list is logged.
    void PlayPlayerSound(int soundsToPlay);
    /// Cuts every player sound, one-shots included.
    void StopAllSounds();

    static void Describe(eng::TypeInfo<PlayerSoundHandler>& t);

protected:
    void OnCreate() override;
};
