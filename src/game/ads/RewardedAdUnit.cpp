/*
 * Runs the load cycle of rewarded ads: StartUnit asks for one, the callback stores it and attaches
 * its events, and the end of a show asks for the next. Showing is left to the derived units.
 */
#include "game/ads/RewardedAdUnit.h"

#include "game/ads/AdEvents.h"
#include "game/core/GameRegistry.h"

using eng::ads::AdError;
using eng::ads::AdHandle;
using eng::ads::AdsSdk;

bool RewardedAdUnit::Premium() {
    GameRegistry* registry = GameRegistry::Live();
    return registry && registry->isPremium;
}

void RewardedAdUnit::StartUnit(bool loadAtOnce) {
    engine().Get<AdsSdk>()->Initialize(*this, [this](eng::ads::InitializationStatus) { LoadRewardedAd(); });
    if (loadAtOnce) LoadRewardedAd();
}

void RewardedAdUnit::LoadRewardedAd() {
    // Tested before the held ad is touched, so in premium an ad already loaded stays as it is.
    if (Premium()) return;
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    log().Info("Loading the rewarded ad.");
    engine().Get<AdsSdk>()->LoadRewarded(
        *this, _adUnitId, eng::ads::AdRequest{}, [this](AdHandle ad, std::optional<AdError> error) {
            if (!ad || error) {
                log().Error("Rewarded ad failed to load an ad with error : " +
                            (error ? error->ToString() : std::string()));
                return;
            }
            log().Info("Rewarded ad loaded with response : " + ad->GetResponseInfo());
            rewardedAd = ad;
            // Closing and failing to open share this path; the hook runs before the reload drops
            // the held ad.
            auto ended = [this] {
                OnShowEnded();
                LoadRewardedAd();
            };
            RegisterLoggedAdEvents(*this, ad, "Rewarded ad", ended, ended);
        });
}
