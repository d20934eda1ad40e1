#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

class Banner;
class IntersititalAd;

/// The gameplay scene's seven panels, the one toggle that shows and hides them (pausing game time on
/// request), the pause and rewarded-tip keys, and the stored fog choice.
class GameSettingsHandler final : public eng::Component {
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
    void ToggleCanvasGroup(eng::Ref<eng::Panel> canvasGroup, bool freezeGame);
    /// Opens the pause panel with a freeze, or closes a fully shown one with a resume.
    void ToggleSettings();
    /// Toggles the rewarded-tip panel and hides (true) or shows (false) the HUD without touching time.
    void ToggleTipPanel(bool newValue);

    static void Describe(eng::TypeInfo<GameSettingsHandler>& t);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void SetFogSetting();
    /// Escape and the phone's back: closes the top-most of the tip page, the tips, the pause and a note
    /// being read, as its close control would; with none up, opens the pause. Nothing over the game over.
    void Back();
    eng::Ref<IntersititalAd> interstitialAd;
    eng::Ref<Banner> banner;
    /// The group of the play's tip line, shown only while no other panel is up.
    eng::Ref<eng::Panel> normalTip;
};
