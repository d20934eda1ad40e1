#pragma once
#include "game/core/GamePanels.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

class Banner;
class IntersititalAd;

/// The gameplay scene's seven panels (GamePanels), the one toggle that shows and hides them (pausing game
/// time on request), the pause and rewarded-tip keys, and the stored fog choice.
class GameSettingsHandler final : public GamePanels {
public:
    void ToggleCanvasGroup(eng::Ref<eng::Panel> canvasGroup, bool freezeGame) override;
    void ToggleTipPanel(bool newValue) override;
    /// Opens the pause panel with a freeze, or closes a fully shown one with a resume.
    void ToggleSettings();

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
