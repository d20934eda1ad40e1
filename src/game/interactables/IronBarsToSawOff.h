#pragma once
#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// Iron bars sawn off once with the saw.
class IronBarsToSawOff final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::AudioSource> audioSource;
    eng::ClipRef sfxClip;
    eng::Ref<eng::GameObject> requiredPickableObject;
    eng::Ref<eng::GameObject> ironBars;

    /// Without the saw only asks for a tip (3 with an empty hand); otherwise removes the bars, goes inert,
    /// plays its sound and uses the saw up.
    void Interact() override;

    static void Describe(eng::TypeInfo<IronBarsToSawOff>& t);

protected:
    void OnCreate() override;
};
