#pragma once
#include "game/ads/InterstitialAdUnit.h"

/// The game-start interstitial: asked for once by the game manager at start.
class IntersititalAd1 final : public InterstitialAdUnit {
public:
    IntersititalAd1();
    static void Describe(eng::TypeInfo<IntersititalAd1>& t) { t.Base<InterstitialAdUnit>(); }

protected:
    // A second load once the SDK is ready; the one that completes last keeps its
    // ad.
    void OnInitialized() override { LoadInterstitialAd(); }
};
