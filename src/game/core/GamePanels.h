#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/uikit/UI.h"

/// The gameplay scene's seven panels as the rest of the game shows and hides them; the UI's
/// GameSettingsHandler keeps them.
class GamePanels : public eng::Component {
public:
    eng::Ref<eng::Panel> Settings;
    eng::Ref<eng::Panel> Loading;
    eng::Ref<eng::Panel> Gameplay;
    eng::Ref<eng::Panel> Tips;
    eng::Ref<eng::Panel> Cinematic;
    eng::Ref<eng::Panel> Gameover;
    eng::Ref<eng::Panel> RewardedTip;

    /// Shows a hidden panel (alpha exactly 0), freezing game time when `freezeGame`; hides any other,
    /// resuming game time unless `freezeGame` (or unless the gate or an ad still holds it frozen). The
    /// game-over panel also asks for the game-over interstitial (outside premium) and stores
    /// "FinishedGameOneTime". The banner stays off the screen while the cinematic panel is shown.
    virtual void ToggleCanvasGroup(eng::Ref<eng::Panel> canvasGroup, bool freezeGame) = 0;
    /// Toggles the rewarded-tip panel and hides (true) or shows (false) the HUD without touching time.
    virtual void ToggleTipPanel(bool newValue) = 0;
};
