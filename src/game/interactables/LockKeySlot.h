#pragma once
#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

class GameEndingDoor;

/// One key slot of the exit door: takes its own key once and shows it.
class LockKeySlot final : public eng::Component, public IInteractable {
public:
    bool keyInserted = false;
    eng::Ref<eng::GameObject> requiredKey;
    eng::Ref<eng::GameObject> keyObject;
    bool ShowAd = true;
    eng::ClipRef sfxClip;               // the key turning in, on the slot's own audio source
    eng::Ref<GameEndingDoor> exitDoor;  // whose slots the notice counts after an insertion

    /// Without the right key only asks for a tip (6 with an empty hand); with it uses the key up, shows it
    /// with its sound, goes inert and has the HUD count the slots filled.
    void Interact() override;

    static void Describe(eng::TypeInfo<LockKeySlot>& t);

protected:
    void OnStart() override;
};
