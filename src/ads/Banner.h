#pragma once
#include <memory>
#include <string>

#include "platform/ads/Ads.h"

/// The banner unit: a banner at the top of the screen from the component's start until it is destroyed.
class Banner final : public eng::Component {
public:
    Banner();
    std::string _adUnitId;
    std::shared_ptr<eng::ads::BannerView> _bannerView;

    /// Creates the banner view if there is none and loads an ad into it.
    void LoadAd();
    /// Replaces the banner view by a new one.
    void CreateBannerView();
    /// Destroys the banner view if there is one.
    void DestroyAd();

    static void Describe(eng::TypeInfo<Banner>& t);

protected:
    void OnStart() override;
    void OnDestroy() override;
};
