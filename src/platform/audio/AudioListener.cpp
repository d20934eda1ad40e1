/*
 * Enters the listener with the audio system while it is enabled; without an AudioSystem both steps
 * do nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace eng {

void AudioListener::OnEnable() {
    if (auto* audio = engine().Get<AudioSystem>()) audio->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (auto* audio = engine().Get<AudioSystem>()) audio->RemoveListener(*this);
}

void AudioListener::Describe(TypeInfo<AudioListener>&) {}

}  // namespace eng
