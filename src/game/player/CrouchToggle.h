#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/uikit/UI.h"

/// The HUD's crouch button: each press asks the player's movement controller to crouch or to stand again,
/// and the button's picture shows the posture asked for.
class CrouchToggle final : public eng::Component {
public:
    eng::Ref<eng::FirstPersonController> playerController;
    eng::Ref<eng::Image> buttonImage;
    eng::Sprite standingSprite;
    eng::Sprite crouchingSprite;

    /// Flips the controller's crouch request and shows the matching picture; nothing without a controller.
    void Toggle();

    static void Describe(eng::TypeInfo<CrouchToggle>& t);
};
