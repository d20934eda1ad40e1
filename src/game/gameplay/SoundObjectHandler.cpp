/*
 * Keeps the music, effects and ambience volumes in step between the stored preferences, the audio
 * sources and the sliders. The preferences are the authority: a slider change is written there
 * first, then all three values are read back and pushed to the sources. Creation loads and applies
 * the values, and start copies them to the sliders. A killer's sources can join the effects list
 * later and get the current volume at once.
 */
#include "game/gameplay/SoundObjectHandler.h"

#include "game/core/PlayerPrefsHandler.h"
#include "platform/ai/KillerAgent.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"

void SoundObjectHandler::OnCreate() {
    RefreshVolumeData();
    SetVolumesToSources();
}

void SoundObjectHandler::OnStart() {
    // Relies on OnCreate having filled the three values from the preferences.
    RefreshSliders();
}

void SoundObjectHandler::RefreshVolumeData() {
    musicValue = prefs().GetFloat(PlayerPrefsHandler::PKEY_SETTINGS_MUSIC);
    sfxValue = prefs().GetFloat(PlayerPrefsHandler::PKEY_SETTINGS_SFX);
    ambienceValue = prefs().GetFloat(PlayerPrefsHandler::PKEY_SETTINGS_AMBIENCE);
}

void SoundObjectHandler::SetVolumesToSources() {
    auto apply = [](const std::vector<eng::Ref<eng::AudioSource>>& list, float v) {
        for (const auto& s : list)
            if (s) s->volume = v;
    };
    apply(MusicSources, musicValue);
    apply(SFXSources, sfxValue);
    apply(AmbienceSources, ambienceValue);
}

void SoundObjectHandler::RefreshSliders() {
    // A slider whose change calls ChangeVolumes stores back the value just read: harmless.
    if (musicSlider) musicSlider->SetValue(musicValue);
    if (SFXSlider) SFXSlider->SetValue(sfxValue);
    if (AmbienceSlider) AmbienceSlider->SetValue(ambienceValue);
}

// Moving the effects slider to 0.4 stores 0.4, reads it back into sfxValue and sets it on each
// effects source. The comparison is case-sensitive, so "music" stores nothing and merely
// re-applies the stored volumes.
void SoundObjectHandler::ChangeVolumes(std::string sourceType) {
    if (sourceType == "Music") {
        if (musicSlider) prefs().SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_MUSIC, musicSlider->value);
    } else if (sourceType == "SFX") {
        if (SFXSlider) prefs().SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_SFX, SFXSlider->value);
    } else if (sourceType == "Ambience") {
        if (AmbienceSlider)
            prefs().SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_AMBIENCE, AmbienceSlider->value);
    }
    RefreshVolumeData();
    SetVolumesToSources();
}

// Takes the first enabled killer found in scene and object order, so the killer must be active
// before this is called.
void SoundObjectHandler::GetAudioSourcesCreated() {
    eng::KillerAgent* killer = nullptr;
    for (eng::Scene* scene : engine().scenes()) {
        for (eng::GameObject* o : scene->Objects()) {
            eng::KillerAgent* k = o->GetComponent<eng::KillerAgent>();
            if (k && k->isActiveAndEnabled()) {
                killer = k;
                break;
            }
        }
        // The inner break leaves only the current scene's loop, so this one ends the search across
        // scenes.
        if (killer) break;
    }
    if (!killer) {
        log().Warning("SoundObjectHandler: no active killer to collect audio sources from.");
        return;
    }
    // Only the killer's own object: sounds on its children keep the volume the scene gave them.
    for (eng::AudioSource* s : killer->gameObject().GetComponents<eng::AudioSource>())
        SFXSources.emplace_back(s);
    SetVolumesToSources();
}

void SoundObjectHandler::Describe(eng::TypeInfo<SoundObjectHandler>& t) {
    t.Field<&SoundObjectHandler::MusicSources>("MusicSources")
        .Field<&SoundObjectHandler::SFXSources>("SFXSources")
        .Field<&SoundObjectHandler::AmbienceSources>("AmbienceSources")
        .Field<&SoundObjectHandler::musicSlider>("musicSlider")
        .Field<&SoundObjectHandler::SFXSlider>("SFXSlider")
        .Field<&SoundObjectHandler::AmbienceSlider>("AmbienceSlider")
        .Field<&SoundObjectHandler::musicValue>("musicValue")
        .Field<&SoundObjectHandler::sfxValue>("sfxValue")
        .Field<&SoundObjectHandler::ambienceValue>("ambienceValue")
        .Op<&SoundObjectHandler::ChangeVolumes>("ChangeVolumes")
        .Op<&SoundObjectHandler::GetAudioSourcesCreated>("GetAudioSourcesCreated");
}
