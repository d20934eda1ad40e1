#pragma once
#include <string>

#include "platform/kits/Ads.h"
#include "platform/time/Coroutine.h"

class SceneHandler;

/// The app-open unit: shows its ad on each return to the foreground; closing it
/// moves on to scene 1.
class LoadingAd final : public eng::Component {
public:
    eng::ads::AdHandle appOpenAd;
    std::string _adUnitId;  // set in the scene
    eng::Ref<SceneHandler> sceneHandler;

    /// Loads a new ad, replacing the held one (no premium check).
    void LoadAppOpenAd();
    /// Shows the held ad if the SDK says it can be shown; logs an error
    /// otherwise.
    void ShowAppOpenAd();
    static void Describe(eng::TypeInfo<LoadingAd>& t);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnAppStateChanged(eng::ads::AppState state);
    eng::Task ShowAppOpenAdWithDelay();
    void RegisterEventHandlers(const eng::ads::AdHandle& ad);
    int subscription_ = 0;
};
