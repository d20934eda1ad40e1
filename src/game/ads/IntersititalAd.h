#pragma once
#include "game/ads/InterstitialAdUnit.h"

/// The game-over interstitial: shown each time the game-over panel is toggled.
class IntersititalAd final : public InterstitialAdUnit {
public:
    IntersititalAd();
    static void Describe(eng::TypeInfo<IntersititalAd>& t) { t.Base<InterstitialAdUnit>(); }
};
