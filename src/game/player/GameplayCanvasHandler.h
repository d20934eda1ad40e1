#pragma once
#include <vector>

#include "game/player/InteractableDisplayType.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

/// The gameplay HUD's interact button and its icon.
class GameplayCanvasHandler final : public eng::Component {
public:
    eng::Ref<eng::Image> interactButtonImg;
    eng::Ref<eng::GameObject> interactButton;
    std::vector<eng::Sprite> interactSprites;
    bool disableInteractButtons = false;

    /// Shows the icon of `type` (logs and keeps the old icon for an unknown type), then shows the button
    /// unless interaction buttons are disabled.
    void ChangeInteractableButton(InteractableDisplayType::displayType type);
    /// Shows or hides the button; the disable flag is untouched.
    void ToggleInteractButton(bool newValue);
    /// Shows or hides the button and keeps it hidden from the icon step while `newValue` is false.
    void ToggleInteractableButton(bool newValue);

    static void Describe(eng::TypeInfo<GameplayCanvasHandler>& t);

protected:
    void OnCreate() override;
};
