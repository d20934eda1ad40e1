#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

/// The music, effects and ambience volumes: stored values applied to each category's sources and sliders.
class SoundObjectHandler final : public eng::Component {
public:
    std::vector<eng::Ref<eng::AudioSource>> MusicSources;
    std::vector<eng::Ref<eng::AudioSource>> SFXSources;
    std::vector<eng::Ref<eng::AudioSource>> AmbienceSources;
    eng::Ref<eng::Slider> musicSlider;
    eng::Ref<eng::Slider> SFXSlider;
    eng::Ref<eng::Slider> AmbienceSlider;
    float musicValue = 0;
    float sfxValue = 0;
    float ambienceValue = 0;

    /// Stores the slider of "Music", "SFX" or "Ambience" (anything else stores nothing), then re-applies all.
    void ChangeVolumes(std::string sourceType);
    /// Adds the active killer's own audio sources to the effects category and applies the volumes.
    void GetAudioSourcesCreated();

    static void Describe(eng::TypeInfo<SoundObjectHandler>& t);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void RefreshVolumeData();
    void SetVolumesToSources();
    void RefreshSliders();
};
