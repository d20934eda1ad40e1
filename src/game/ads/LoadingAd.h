#pragma once
#include <string>

#include "platform/adsdk/Ads.h"
#include "platform/time/Coroutine.h"

class SceneHandler;

/// The app-open unit: shows its ad once it has loaded at launch (unless the
/// player has begun to play by then) and on each return to the foreground, in
/// any scene (the first unit survives scene loads, later ones retire). Closing
/// it moves on to scene 1 only from the loading scene. The premium edition's
/// unit does nothing.
class LoadingAd final : public eng::Component {
public:
    eng::ads::AdHandle appOpenAd;
    std::string _adUnitId;  // set in the scene
    eng::Ref<SceneHandler> sceneHandler;

    /// Loads a new ad, replacing the held one (no premium check).
    void LoadAppOpenAd();
    /// Shows the held ad if the SDK says it can be shown; logs an error
    /// otherwise (and, with no ad held or coming, asks for one).
    void ShowAppOpenAd();
    static void Describe(eng::TypeInfo<LoadingAd>& t);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void GiveUpTheLaunchShowOnceThePlayerActs();
    void OnAppStateChanged(eng::ads::AppState state);
    eng::Task ShowAppOpenAdWithDelay();
    void RegisterEventHandlers(const eng::ads::AdHandle& ad);
    int subscription_ = 0;
    bool retired_ = false;
    bool loading_ = false;
    bool showWhenLoaded_ = false;
    bool playerBegan_ = false;  // a press or a touch since the launch
};
