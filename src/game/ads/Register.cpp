/*
 * Adds this folder's component types to the registry, each under its class name.
 */
#include "game/Modules.h"

#include "game/ads/Banner.h"
#include "game/ads/GetHideAmountRewardedAd.h"
#include "game/ads/IntersititalAd.h"
#include "game/ads/IntersititalAd1.h"
#include "game/ads/IntersititalAd2.h"
#include "game/ads/LoadingAd.h"
#include "game/ads/RewardedAds.h"

// Only the concrete units are added; their shared bases, InterstitialAdUnit and RewardedAdUnit,
// have no entry of their own here.
void RegisterGameAds(eng::Registry& r) {
    r.AddComponent<Banner>("Banner");
    r.AddComponent<GetHideAmountRewardedAd>("GetHideAmountRewardedAd");
    r.AddComponent<IntersititalAd>("IntersititalAd");
    r.AddComponent<IntersititalAd1>("IntersititalAd1");
    r.AddComponent<IntersititalAd2>("IntersititalAd2");
    r.AddComponent<LoadingAd>("LoadingAd");
    r.AddComponent<RewardedAds>("RewardedAds");
}
