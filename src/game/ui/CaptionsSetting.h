#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

class SoundCaptions;

/// The settings' captions switch: shows the stored setting and stores what the player chooses, and
/// switches the scene's captions at once where there are any.
class CaptionsSetting final : public eng::Component {
public:
    eng::Ref<eng::Toggle> toggle;  // the object's own when the scene sets none
    eng::Ref<SoundCaptions> captions;

    /// Stores 1 (on) or 0 (off) under "Settings_Captions" and applies it to `captions`.
    void ToggleCaptions(bool on);

    static void Describe(eng::TypeInfo<CaptionsSetting>& t);

protected:
    void OnCreate() override;
    void OnStart() override;
};
