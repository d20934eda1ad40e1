#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

namespace eng {
class CameraLook;
}

/// The look settings: a speed slider and an up-and-down inversion switch in the menu's settings, stored at
/// once; in the house the stored choice is given to the camera look, which serves touch, mouse and gamepad.
class LookSettingsHandler final : public eng::Component {
public:
    eng::Ref<eng::Slider> lookSpeedSlider;
    eng::Ref<eng::Toggle> invertToggle;
    eng::Ref<eng::CameraLook> cameraLook;

    /// Stores the look speed (a factor of the default, kept within the slider's range) and applies it.
    void ChangeLookSpeed(float newValue);
    /// Stores the inversion (1 on, 0 off) and applies it.
    void ToggleInvertLook(bool isInverted);

    static constexpr float kMinSpeed = 0.25f, kMaxSpeed = 3.0f;

    static void Describe(eng::TypeInfo<LookSettingsHandler>& t);

protected:
    void OnStart() override;

private:
    void Apply();
};
