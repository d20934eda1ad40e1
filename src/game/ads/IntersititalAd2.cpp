/*
 * Binds the gameplay ad unit id to the shared interstitial life cycle.
 */
#include "game/ads/IntersititalAd2.h"

#include "BuildSettings.h"

IntersititalAd2::IntersititalAd2() : InterstitialAdUnit(HE_AD_UNIT_GAMEPLAY_INTERSTITIAL) {}
