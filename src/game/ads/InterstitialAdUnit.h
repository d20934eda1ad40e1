#pragma once
#include <string>

#include "platform/adsdk/Ads.h"

/// The load-and-show life cycle shared by the three interstitial units; each
/// unit is its own component type.
class InterstitialAdUnit : public eng::Component {
public:
    std::string _adUnitId;
    eng::ads::AdHandle interstitialAd;

    /// Loads a new ad, destroying the held one first; nothing in the premium
    /// edition.
    void LoadInterstitialAd();
    /// Shows the loaded ad if the SDK says it can be shown; logs an error
    /// otherwise.
    void ShowAd();

    static void Describe(eng::TypeInfo<InterstitialAdUnit>& t) {
        t.Field<&InterstitialAdUnit::_adUnitId>("_adUnitId")
            .Field<&InterstitialAdUnit::interstitialAd>("interstitialAd")
            .Op<&InterstitialAdUnit::LoadInterstitialAd>("LoadInterstitialAd")
            .Op<&InterstitialAdUnit::ShowAd>("ShowAd");
    }

protected:
    explicit InterstitialAdUnit(std::string defaultUnitId) : _adUnitId(std::move(defaultUnitId)) {}
    void OnStart() override;
    /// What the unit does when the SDK's initialisation completes.
    virtual void OnInitialized() {}
};
