/*
 * Shows an already loaded rewarded ad and calls GetHideCount on the player when the reward
 * arrives; loading and the readiness test come from RewardedAdUnit.
 */
#include "ads/GetHideAmountRewardedAd.h"

#include "BuildSettings.h"
#include "player/PlayerHandler.h"

GetHideAmountRewardedAd::GetHideAmountRewardedAd() : RewardedAdUnit(HE_AD_UNIT_REWARDED_HIDES) {}

void GetHideAmountRewardedAd::ShowRewardedAd() {
    if (!Showable()) return;
    // The callback holds its own copy of the reference and tests it when the reward arrives, so it
    // does not go through this unit.
    eng::Ref<PlayerHandler> player = m_PlayerHandler;
    rewardedAd->Show([player](eng::ads::Reward) {
        if (player) player->GetHideCount();
    });
}

void GetHideAmountRewardedAd::Describe(eng::TypeInfo<GetHideAmountRewardedAd>& t) {
    t.Field("m_PlayerHandler", &GetHideAmountRewardedAd::m_PlayerHandler)
        .Field("_adUnitId", &GetHideAmountRewardedAd::_adUnitId)
        .Field("rewardedAd", &GetHideAmountRewardedAd::rewardedAd)
        .Op("LoadRewardedAd", &GetHideAmountRewardedAd::LoadRewardedAd)
        .Op("ShowRewardedAd", &GetHideAmountRewardedAd::ShowRewardedAd);
}

HE_REGISTER_COMPONENT(GetHideAmountRewardedAd)
