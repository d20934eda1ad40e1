/*
 * Plays clips by list index through the AudioSource found on the same object at creation, each
 * valid request cutting off the sound before it.
 */
#include "player/PlayerSoundHandler.h"

#include "platform/core/Engine.h"

void PlayerSoundHandler::OnCreate() {
    m_AudioSource = gameObject().GetComponent<eng::AudioSource>();
}

void PlayerSoundHandler::PlayPlayerSound(int soundsToPlay) {
    // The sign is tested before the cast, which would turn -1 into a huge size_t. With three
    // clips, 0 to 2 pass and 3 is logged; a rejected index leaves the current sound playing.
    if (soundsToPlay < 0 || static_cast<size_t>(soundsToPlay) >= m_AudioClipList.size()) {
        log().Warning(
            fmt::format("PlayerSoundHandler: no sound at index {}. Case out of reach!", soundsToPlay));
        return;
    }
    StopAllSounds();
    if (m_AudioSource) m_AudioSource->PlayOneShot(m_AudioClipList[static_cast<size_t>(soundsToPlay)]);
}

void PlayerSoundHandler::StopAllSounds() {
    // Player sounds are one-shots, which isPlaying() does not see: ask whether anything sounds.
    if (m_AudioSource && m_AudioSource->sounding()) m_AudioSource->Stop();
}

void PlayerSoundHandler::Describe(eng::TypeInfo<PlayerSoundHandler>& t) {
    t.Field("m_AudioSource", &PlayerSoundHandler::m_AudioSource)
        .Field("m_AudioClipList", &PlayerSoundHandler::m_AudioClipList)
        .Op("PlayPlayerSound", &PlayerSoundHandler::PlayPlayerSound)
        .Op("StopAllSounds", &PlayerSoundHandler::StopAllSounds);
}

HE_REGISTER_COMPONENT(PlayerSoundHandler)
