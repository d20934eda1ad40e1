#include "game/ads/LoadingAd.h"

#include <utility>

#include "game/ads/AdEvents.h"
#include "game/core/SceneHandler.h"
#include "platform/core/Survivor.h"

using eng::ads::AdError;
using eng::ads::AdHandle;
using eng::ads::AdsSdk;

void LoadingAd::OnCreate() {
    // The premium edition shows no ads: its unit neither listens nor asks.
    if (engine().options().premiumEdition) {
        retired_ = true;
        return;
    }
    // The loading scene lasts a few frames, far less than the SDK's start-up, and comes back with every
    // return to the menu. The first unit stays for the whole run, so the app's returns to the
    // foreground reach it in every scene; later copies retire at once.
    if (eng::SurvivingCopy(engine(), *this)) {
        retired_ = true;
        gameObject().scene().Destroy(&gameObject());
        return;
    }
}

void LoadingAd::OnStart() {
    if (retired_) return;
    // Kept from the start on: a loading scene replaced before its first frame (a staged run) never
    // launched the app.
    engine().DontDestroyOnLoad(gameObject());
    AdsSdk* sdk = engine().Get<AdsSdk>();
    subscription_ = sdk->SubscribeAppState(*this, [this](eng::ads::AppState s) { OnAppStateChanged(s); });
    sdk->Initialize(*this, [this](eng::ads::InitializationStatus) {
        // The launch's ad goes up as soon as it has loaded; asking to show it before then only fails.
        showWhenLoaded_ = !playerBegan_;
        LoadAppOpenAd();
    });
}

void LoadingAd::OnDestroy() {
    if (subscription_) engine().Get<AdsSdk>()->UnsubscribeAppState(subscription_);
    subscription_ = 0;
}

void LoadingAd::OnUpdate() {
    GiveUpTheLaunchShowOnceThePlayerActs();
}

void LoadingAd::GiveUpTheLaunchShowOnceThePlayerActs() {
    // An ad that comes in after the first touch would land on whatever the player reached for next (the
    // play settings' Start, or the house as it rises) and eat that touch. The ad stays loaded for the next
    // return to the foreground.
    if (playerBegan_) return;
    bool acted = !input().presses().empty();
    for (const eng::Touch& t : input().touches()) acted = acted || t.phase == eng::Touch::Phase::Began;
    if (!acted) return;
    playerBegan_ = true;
    if (std::exchange(showWhenLoaded_, false))
        log().Info("The launch's app open ad is not shown: the player has begun.");
}

void LoadingAd::LoadAppOpenAd() {
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    log().Info("Loading the app open ad.");
    loading_ = true;
    engine().Get<AdsSdk>()->LoadAppOpen(
        *this, _adUnitId, eng::ads::ScreenOrientation::Portrait, eng::ads::AdRequest{},
        [this](AdHandle ad, std::optional<AdError> error) {
            loading_ = false;
            GiveUpTheLaunchShowOnceThePlayerActs();
            const bool show = std::exchange(showWhenLoaded_, false);
            if (!ad || error) {
                log().Error("app open ad failed to load an ad with error : " +
                            (error ? error->ToString() : std::string()));
                return;
            }
            log().Info("App open ad loaded with response : " + ad->GetResponseInfo());
            appOpenAd = ad;
            RegisterEventHandlers(ad);
            if (show) ShowAppOpenAd();
        });
}

void LoadingAd::RegisterEventHandlers(const AdHandle& ad) {
    // Closing the ad moves on to the menu only while the loading scene that leads there is still up;
    // over the menu or a game the player gets back the scene the ad covered.
    RegisterLoggedAdEvents(
        *this, ad, "App open ad",
        [this] {
            if (sceneHandler) sceneHandler->ChangeScene(1);
            LoadAppOpenAd();
        },
        [this] { LoadAppOpenAd(); });
}

void LoadingAd::ShowAppOpenAd() {
    if (!appOpenAd || !appOpenAd->CanShowAd()) {
        log().Error("App open ad is not ready yet.");
        // A load that failed is not retried by itself; the unit lives for the whole run, so the next
        // return asks again.
        if (!appOpenAd && !loading_) LoadAppOpenAd();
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
    // Real time: the return to the app is the same whether or not a pause holds the game.
    co_await eng::WaitSecondsRealtime{0.2f};
    ShowAppOpenAd();
}

void LoadingAd::Describe(eng::TypeInfo<LoadingAd>& t) {
    t.Field<&LoadingAd::appOpenAd>("appOpenAd")
        .Field<&LoadingAd::_adUnitId>("_adUnitId")
        .Field<&LoadingAd::sceneHandler>("sceneHandler")
        .Op<&LoadingAd::LoadAppOpenAd>("LoadAppOpenAd")
        .Op<&LoadingAd::ShowAppOpenAd>("ShowAppOpenAd");
}
