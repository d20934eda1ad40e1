#include "game/ads/RewardedAds.h"

#include <utility>

#include "BuildSettings.h"
#include "game/core/GamePanels.h"
#include "game/tips/TipsManager.h"

RewardedAds::RewardedAds() : RewardedAdUnit(HE_AD_UNIT_REWARDED_TIP) {}

void RewardedAds::ShowRewardedAd() {
    if (Premium()) {
        gameSettingsHandler->ToggleTipPanel(true);
        tipsManager->GetRewardedTip();
        return;
    }
    if (!Showable()) return;
    const bool offerOpen =
        gameSettingsHandler->RewardedTip && gameSettingsHandler->RewardedTip->alpha != 0.0f;
    gameSettingsHandler->ToggleTipPanel(true);
    pending_ = offerOpen ? Pending::TipFromOffer : Pending::Tip;
    eng::Ref<RewardedAds> self(this);
    rewardedAd->Show([self](eng::ads::Reward) {
        if (!self) return;
        self->pending_ = Pending::None;
        if (self->tipsManager) self->tipsManager->GetRewardedTip();
    });
}

void RewardedAds::OnShowEnded() {
    // Skipped or failed: no tip follows, and the toggle before the ad left every panel hidden under a
    // frozen game. The player gets back what the toggle found.
    const Pending pending = std::exchange(pending_, Pending::None);
    GamePanels* panels = gameSettingsHandler.get();
    if (pending == Pending::None || !panels || !panels->RewardedTip) return;
    // Keys still reach the game under the ad, so the offer may have been toggled meanwhile: it is put
    // where it belongs rather than toggled blindly.
    const bool offerUp = panels->RewardedTip->alpha != 0.0f;
    if (pending == Pending::TipFromOffer && !offerUp)
        panels->ToggleCanvasGroup(panels->RewardedTip, true);
    else if (pending == Pending::Tip && offerUp)
        panels->ToggleTipPanel(false);
}

void RewardedAds::Describe(eng::TypeInfo<RewardedAds>& t) {
    t.Base<RewardedAdUnit>()
        .Field<&RewardedAds::tipsManager>("tipsManager")
        .Field<&RewardedAds::gameSettingsHandler>("gameSettingsHandler")
        .Op<&RewardedAds::ShowRewardedAd>("ShowRewardedAd");
}
