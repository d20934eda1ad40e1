/*
 * Keeps an app open ad loaded and tries to show it on each return to the foreground. Loading is
 * asynchronous: the callback stores the ad in appOpenAd and attaches its events, and an ad that
 * closes or fails to open starts the next load. While appOpenAd is empty, as after a failed load,
 * showing only logs an error.
 */
#include "ads/LoadingAd.h"

#include "ads/AdEvents.h"
#include "ui/SceneHandler.h"

using eng::ads::AdError;
using eng::ads::AdHandle;
using eng::ads::AdsSdk;

void LoadingAd::OnStart() {
    AdsSdk* sdk = engine().Get<AdsSdk>();
    subscription_ = sdk->SubscribeAppState(*this, [this](eng::ads::AppState s) { OnAppStateChanged(s); });
    sdk->Initialize(*this, [this](eng::ads::InitializationStatus) {
        LoadAppOpenAd();
        ShowAppOpenAd();
    });
}

void LoadingAd::OnDestroy() {
    // Zero means no subscription, so a component destroyed before OnStart ran skips the call.
    if (subscription_) engine().Get<AdsSdk>()->UnsubscribeAppState(subscription_);
    subscription_ = 0;
}

void LoadingAd::LoadAppOpenAd() {
    // The old ad is released before the request goes out, so nothing can be shown until the
    // callback stores a new one.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    log().Info("Loading the app open ad.");
    engine().Get<AdsSdk>()->LoadAppOpen(
        *this, _adUnitId, eng::ads::ScreenOrientation::Portrait, eng::ads::AdRequest{},
        [this](AdHandle ad, std::optional<AdError> error) {
            // Either sign of failure is enough; the logged error text is empty when there is
            // neither an ad nor an error.
            if (!ad || error) {
                log().Error("app open ad failed to load an ad with error : " +
                            (error ? error->ToString() : std::string()));
                return;
            }
            log().Info("App open ad loaded with response : " + ad->GetResponseInfo());
            appOpenAd = ad;
            RegisterEventHandlers(ad);
        });
}

void LoadingAd::RegisterEventHandlers(const AdHandle& ad) {
    RegisterLoggedAdEvents(
        *this, ad, "App open ad",
        [this] {
            // Only a closed ad changes the scene; one that fails to open just loads again.
            if (sceneHandler) sceneHandler->ChangeScene(1);
            LoadAppOpenAd();
        },
        [this] { LoadAppOpenAd(); });
}

void LoadingAd::ShowAppOpenAd() {
    if (!appOpenAd || !appOpenAd->CanShowAd()) {
        log().Error("App open ad is not ready yet.");
        return;
    }
    log().Info("Showing app open ad.");
    appOpenAd->Show();
}

void LoadingAd::OnAppStateChanged(eng::ads::AppState state) {
    log().Info(std::string("App State changed to : ") + eng::ads::AppStateName(state));
    if (state == eng::ads::AppState::Foreground) StartCoroutine(ShowAppOpenAdWithDelay());
}

eng::Task LoadingAd::ShowAppOpenAdWithDelay() {
    co_await eng::WaitSeconds{0.2f};
    ShowAppOpenAd();
}

void LoadingAd::Describe(eng::TypeInfo<LoadingAd>& t) {
    t.Field("appOpenAd", &LoadingAd::appOpenAd)
        .Field("_adUnitId", &LoadingAd::_adUnitId)
        .Field("sceneHandler", &LoadingAd::sceneHandler)
        .Op("LoadAppOpenAd", &LoadingAd::LoadAppOpenAd)
        .Op("ShowAppOpenAd", &LoadingAd::ShowAppOpenAd);
}

HE_REGISTER_COMPONENT(LoadingAd)
