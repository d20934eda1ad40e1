/*
 * Gives the rewarded tip straight away in premium, otherwise through the reward callback of a
 * loaded ad.
 */
#include "ads/RewardedAds.h"

#include "BuildSettings.h"
#include "tips/TipsManager.h"
#include "ui/GameSettingsHandler.h"

RewardedAds::RewardedAds() : RewardedAdUnit(HE_AD_UNIT_REWARDED_TIP) {}

void RewardedAds::ShowRewardedAd() {
    if (Premium()) {
        gameSettingsHandler->ToggleTipPanel(true);
        tipsManager->GetRewardedTip();
        return;
    }
    if (!Showable()) return;
    // The panel is toggled before the ad opens but after the Showable test, so an unready ad
    // leaves the panels untouched.
    gameSettingsHandler->ToggleTipPanel(true);
    // Copied so that the callback can test the manager itself when the reward arrives.
    eng::Ref<TipsManager> tips = tipsManager;
    rewardedAd->Show([tips](eng::ads::Reward) {
        if (tips) tips->GetRewardedTip();
    });
}

void RewardedAds::Describe(eng::TypeInfo<RewardedAds>& t) {
    t.Field("tipsManager", &RewardedAds::tipsManager)
        .Field("gameSettingsHandler", &RewardedAds::gameSettingsHandler)
        .Field("_adUnitId", &RewardedAds::_adUnitId)
        .Field("rewardedAd", &RewardedAds::rewardedAd)
        .Op("LoadRewardedAd", &RewardedAds::LoadRewardedAd)
        .Op("ShowRewardedAd", &RewardedAds::ShowRewardedAd);
}

HE_REGISTER_COMPONENT(RewardedAds)
