#pragma once
#include "game/ads/RewardedAdUnit.h"

class PlayerHandler;

/// The extra-hides unit: watching its ad to the end sets the hide count to 5.
class GetHideAmountRewardedAd final : public RewardedAdUnit {
public:
    GetHideAmountRewardedAd();
    eng::Ref<PlayerHandler> m_PlayerHandler;

    /// Shows a ready ad whose reward restores the hides; with no ready ad,
    /// nothing happens.
    void ShowRewardedAd();
    static void Describe(eng::TypeInfo<GetHideAmountRewardedAd>& t);

protected:
    void OnStart() override { StartUnit(true); }
};
