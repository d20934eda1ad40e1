#pragma once
#include "ads/RewardedAdUnit.h"

class TipsManager;
class GameSettingsHandler;

/// The rewarded-tip unit: watching its ad to the end shows the prepared
/// rewarded tip.
class RewardedAds final : public RewardedAdUnit {
public:
    RewardedAds();
    eng::Ref<TipsManager> tipsManager;
    eng::Ref<GameSettingsHandler> gameSettingsHandler;

    /// Premium: the tip at once. Otherwise shows a ready ad (after toggling the
    /// tip panel) whose reward opens the tip; with no ready ad, nothing happens.
    void ShowRewardedAd();
    static void Describe(eng::TypeInfo<RewardedAds>& t);

protected:
    void OnStart() override { StartUnit(false); }
};
