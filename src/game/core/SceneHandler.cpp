/*
 * Runs scene changes as a coroutine that polls an asynchronous load once a frame, writes its
 * progress to an optional label and slider, and lets the new scene take over near the end.
 * GoToMainMenu and PlayAgain first let go of the panels' hold on game time, while ChangeScene
 * leaves the holds alone.
 */
#include "game/core/SceneHandler.h"

#include <cmath>
#include <string>

#include "game/core/GameFreeze.h"
#include "platform/engine/Engine.h"

void SceneHandler::OnStart() {
    if (firstScene) StartCoroutine(LoadScene(1));
    if (loadingSlider) loadingSlider->SetValue(0);
}

void SceneHandler::ChangeScene(int sceneNumber) {
    StartCoroutine(LoadScene(sceneNumber));
}

void SceneHandler::GoToMainMenu() {
    // The pause that led here ends; a missing route still keeps the menu frozen under its blocker.
    GameFreeze::Of(engine()).Release(GameFreeze::Holder::Panels);
    StartCoroutine(LoadScene(0));
}

void SceneHandler::PlayAgain() {
    // Nothing clears this flag again, so one handler starts this load at most once.
    if (playingAgain_) return;
    playingAgain_ = true;
    GameFreeze::Of(engine()).Release(GameFreeze::Holder::Panels);
    StartCoroutine(LoadScene(2));
}

int SceneHandler::ProgressPercent(float progress) {
    // The small allowance keeps values such as 0.29f (28.99998 after scaling) on their intended percent.
    return static_cast<int>(std::floor(progress * 100.0f + 1e-4f));
}

eng::Task SceneHandler::LoadScene(int sceneNumber) {
    // The wait puts the first progress write after OnStart's reset of the slider to 0.
    co_await eng::NextFrame{};
    auto op = engine().LoadSceneAsync(sceneNumber);
    op->allowSceneActivation = false;
    while (!op->isDone) {
        const int percent = ProgressPercent(op->progress);
        if (m_Text) m_Text->SetText(std::to_string(percent) + "%");
        if (loadingSlider) loadingSlider->SetValue(static_cast<float>(percent));
        // Activation was held back above, so the switch waits for this threshold.
        if (op->progress >= 0.9f) op->allowSceneActivation = true;
        co_await eng::NextFrame{};
    }
}

void SceneHandler::Describe(eng::TypeInfo<SceneHandler>& t) {
    t.Field<&SceneHandler::m_Text>("m_Text")
        .Field<&SceneHandler::loadingSlider>("loadingSlider")
        .Field<&SceneHandler::firstScene>("firstScene")
        .Op<&SceneHandler::ChangeScene>("ChangeScene")
        .Op<&SceneHandler::GoToMainMenu>("GoToMainMenu")
        .Op<&SceneHandler::PlayAgain>("PlayAgain");
}
