#pragma once
#include "game/core/UIText.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/time/Coroutine.h"
#include "platform/uikit/UI.h"

/// The main menu's loading bar while the menu prepares its texts.
class LoadingHandler final : public eng::Component {
public:
    eng::Ref<eng::Slider> loadingSlider;
    eng::Ref<eng::Label> loadingTxt;

    /// Fills the bar from its current value to 100 over one second and shows "Loading Menu...".
    void FakeFinishLoading();

    static void Describe(eng::TypeInfo<LoadingHandler>& t);

protected:
    void OnUpdate() override;

private:
    eng::Task ShowInPlayersLanguage();
    void ShowText();
    bool shown_ = false;
    ui::LanguageWatch language_;
};
