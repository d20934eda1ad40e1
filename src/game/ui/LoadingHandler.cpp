/*
 * Runs the loading bar's one-second tween and keeps its text in the language in use: the text is
 * set at once, again when the string tables are in, and again after a language switch.
 */
#include "game/ui/LoadingHandler.h"

#include "game/core/UIText.h"
#include "platform/time/Tween.h"

void LoadingHandler::FakeFinishLoading() {
    if (loadingSlider) {
        eng::Ref<eng::Slider> slider = loadingSlider;
        // Both lambdas carry their own copy of the reference, since the tween goes on calling them
        // after this method has returned.
        eng::Tween::Value(
            *this, [slider] { return slider ? slider->value : 0.0f; },
            [slider](float v) {
                if (slider) slider->SetValue(v);
            },
            100.0f, 1.0f);
    }
    shown_ = true;
    ShowText();
    StartCoroutine(ShowInPlayersLanguage());
}

void LoadingHandler::ShowText() {
    if (loadingTxt) loadingTxt->SetText(ui::Text(engine(), "Menu_LoadingMenu", "Loading Menu..."));
}

void LoadingHandler::OnUpdate() {
    // Switched stands first so that it is called every frame, even before the text is shown.
    if (language_.Switched(engine()) && shown_) ShowText();
}

eng::Task LoadingHandler::ShowInPlayersLanguage() {
    co_await ui::UntilTablesIn(engine());
    ShowText();
}

void LoadingHandler::Describe(eng::TypeInfo<LoadingHandler>& t) {
    t.Field<&LoadingHandler::loadingSlider>("loadingSlider")
        .Field<&LoadingHandler::loadingTxt>("loadingTxt")
        .Op<&LoadingHandler::FakeFinishLoading>("FakeFinishLoading");
}
