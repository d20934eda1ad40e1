#pragma once
#include <string>

#include "platform/adsdk/Ads.h"

/// The load life cycle shared by the two rewarded units: premium guard, the
/// spent ad destroyed before each load, six logged events, and a reload when
/// the shown ad closes or fails to open.
class RewardedAdUnit : public eng::Component {
public:
    std::string _adUnitId;
    eng::ads::AdHandle rewardedAd;

    /// Loads a new ad, replacing the held one; nothing in the premium edition.
    void LoadRewardedAd();

    static void Describe(eng::TypeInfo<RewardedAdUnit>& t) {
        t.Field<&RewardedAdUnit::_adUnitId>("_adUnitId")
            .Field<&RewardedAdUnit::rewardedAd>("rewardedAd")
            .Op<&RewardedAdUnit::LoadRewardedAd>("LoadRewardedAd");
    }

protected:
    explicit RewardedAdUnit(std::string defaultUnitId) : _adUnitId(std::move(defaultUnitId)) {}
    /// Initialises the SDK (its completion loads) and, with `loadAtOnce`, loads
    /// without waiting.
    void StartUnit(bool loadAtOnce);
    bool Showable() const { return rewardedAd && rewardedAd->CanShowAd(); }
    static bool Premium();
    /// The shown ad closed or failed to open; the next ad is asked for right after.
    virtual void OnShowEnded() {}
};
