/*
 * Ties the rewarded-ad life cycle to the player's hides: RewardedAdUnit loads and reloads, this
 * unit shows the ad and passes on the reward.
 */
#include "game/ads/GetHideAmountRewardedAd.h"

#include "BuildSettings.h"
#include "game/player/PlayerHandler.h"

GetHideAmountRewardedAd::GetHideAmountRewardedAd() : RewardedAdUnit(HE_AD_UNIT_REWARDED_HIDES) {}

void GetHideAmountRewardedAd::ShowRewardedAd() {
    if (!Showable()) return;
    // Captured by value, so the callback tests the player without going through this unit.
    eng::Ref<PlayerHandler> player = m_PlayerHandler;
    rewardedAd->Show([player](eng::ads::Reward) {
        if (player) player->GetHideCount();
    });
}

void GetHideAmountRewardedAd::Describe(eng::TypeInfo<GetHideAmountRewardedAd>& t) {
    t.Base<RewardedAdUnit>()
        .Field<&GetHideAmountRewardedAd::m_PlayerHandler>("m_PlayerHandler")
        .Op<&GetHideAmountRewardedAd::ShowRewardedAd>("ShowRewardedAd");
}
