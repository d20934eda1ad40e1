#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/time/Coroutine.h"
#include "platform/uikit/UI.h"

/// Performs every scene change: loads the target in the background and shows its progress until it takes
/// over.
class SceneHandler final : public eng::Component {
public:
    eng::Ref<eng::Label> m_Text;
    eng::Ref<eng::Slider> loadingSlider;
    bool firstScene = false;

    /// Starts loading `sceneNumber`; the current scene stays until the new one replaces it.
    void ChangeScene(int sceneNumber);
    /// Resumes game time (unless the connectivity gate holds it), then loads the loading scene (0), which
    /// leads on to the main menu.
    void GoToMainMenu();
    /// The game over's "Try again": resumes game time as GoToMainMenu does, then loads the gameplay scene (2)
    /// straight away. A second press while that load runs starts nothing.
    void PlayAgain();

    /// The whole-number percentage shown for a load progress of 0..1 (the fraction is dropped).
    static int ProgressPercent(float progress);

    static void Describe(eng::TypeInfo<SceneHandler>& t);

protected:
    void OnStart() override;

private:
    eng::Task LoadScene(int sceneNumber);
    bool playingAgain_ = false;
};
