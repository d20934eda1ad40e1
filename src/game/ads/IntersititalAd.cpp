/*
 * Supplies the game-over ad unit id; InterstitialAdUnit does the rest.
 */
#include "game/ads/IntersititalAd.h"

#include "BuildSettings.h"

IntersititalAd::IntersititalAd() : InterstitialAdUnit(HE_AD_UNIT_GAMEOVER_INTERSTITIAL) {}
