/*
 * Loads an interstitial at start and holds it until ShowAd is called. The load callback fills
 * interstitialAd, so a ShowAd that comes earlier, or after a failed load, only logs an error. Each
 * further ad takes another LoadInterstitialAd call.
 */
#include "game/ads/InterstitialAdUnit.h"

#include "BuildSettings.h"
#include "game/core/GameRegistry.h"

using eng::ads::AdError;
using eng::ads::AdHandle;
using eng::ads::AdsSdk;

void InterstitialAdUnit::OnStart() {
    engine().Get<AdsSdk>()->Initialize(*this, [this](eng::ads::InitializationStatus) { OnInitialized(); });
    LoadInterstitialAd();
}

void InterstitialAdUnit::LoadInterstitialAd() {
    GameRegistry* registry = GameRegistry::Live();
    // With no live registry the game counts as not premium and the load goes ahead. In premium the
    // return comes before the held ad is touched.
    if (registry && registry->isPremium) return;
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    log().Info("Loading the interstitial ad.");
    eng::ads::AdRequest request;
    request.AddKeyword(HE_AD_SAMPLE_KEYWORD);
    engine().Get<AdsSdk>()->LoadInterstitial(
        *this, _adUnitId, request, [this](AdHandle ad, std::optional<AdError> error) {
            if (!ad || error) {
                log().Error("interstitial ad failed to load an ad with error : " +
                            (error ? error->ToString() : std::string()));
                return;
            }
            log().Info("Interstitial ad loaded with response : " + ad->GetResponseInfo());
            interstitialAd = ad;
        });
}

void InterstitialAdUnit::ShowAd() {
    if (!interstitialAd || !interstitialAd->CanShowAd()) {
        log().Error("Interstitial ad is not ready yet.");
        return;
    }
    log().Info("Showing interstitial ad.");
    interstitialAd->Show();
}
