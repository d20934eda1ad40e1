#pragma once
#include "game/ads/InterstitialAdUnit.h"

/// The gameplay interstitial: shown after some successful uses, in ghost mode
/// only.
class IntersititalAd2 final : public InterstitialAdUnit {
public:
    IntersititalAd2();
    static void Describe(eng::TypeInfo<IntersititalAd2>& t) { t.Base<InterstitialAdUnit>(); }

protected:
    // A second load once the SDK is ready; the one that completes last keeps its
    // ad.
    void OnInitialized() override { LoadInterstitialAd(); }
};
