#pragma once
#include "game/ads/RewardedAdUnit.h"

class TipsManager;
class GamePanels;

/// The rewarded-tip unit: watching its ad to the end shows the prepared
/// rewarded tip.
class RewardedAds final : public RewardedAdUnit {
public:
    RewardedAds();
    eng::Ref<TipsManager> tipsManager;
    eng::Ref<GamePanels> gameSettingsHandler;

    /// Premium: the tip at once. Otherwise shows a ready ad (after toggling the
    /// tip panel) whose reward opens the tip; with no ready ad, nothing happens.
    /// An ad that ends without the reward gives the panels back as the toggle
    /// found them: the offer again when it was open, else the game.
    void ShowRewardedAd();
    static void Describe(eng::TypeInfo<RewardedAds>& t);

protected:
    void OnStart() override { StartUnit(false); }
    void OnShowEnded() override;

private:
    enum class Pending { None, Tip, TipFromOffer };
    Pending pending_ = Pending::None;  // a shown ad's tip not delivered yet
};
