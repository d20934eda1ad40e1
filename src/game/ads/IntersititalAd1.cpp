/*
 * Supplies the game-start ad unit id; loading and showing are inherited.
 */
#include "game/ads/IntersititalAd1.h"

#include "BuildSettings.h"

IntersititalAd1::IntersititalAd1() : InterstitialAdUnit(HE_AD_UNIT_GAMESTART_INTERSTITIAL) {}
