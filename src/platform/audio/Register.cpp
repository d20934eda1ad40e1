/*
 * Adds the audio components and the audio subsystem to a registry.
 */
#include "platform/Modules.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

void eng::RegisterAudio(Registry& r) {
    r.AddComponent<AudioListener>("AudioListener");
    r.AddComponent<AudioSource>("AudioSource");
    // ReadClip gets this system from the engine and fails named clips without it.
    r.AddSubsystem<AudioSystem>(Stage::Audio);
}
