#pragma once
#include <memory>
#include <string>

#include "platform/adsdk/Ads.h"

/// The banner unit: a banner at the top of the screen from the component's start until it is destroyed,
/// except while it is hidden.
class Banner final : public eng::Component {
public:
    Banner();
    std::string _adUnitId;
    std::shared_ptr<eng::ads::BannerView> _bannerView;
    /// Off the screen on request (a cinematic, a death); a view created meanwhile starts hidden too.
    bool _hidden = false;

    /// Creates the banner view if there is none and loads an ad into it.
    void LoadAd();
    /// Replaces the banner view by a new one.
    void CreateBannerView();
    /// Destroys the banner view if there is one.
    void DestroyAd();
    /// Takes the banner off the screen, its ad kept, until ShowAd.
    void HideAd();
    /// Puts a hidden banner back on the screen.
    void ShowAd();

    static void Describe(eng::TypeInfo<Banner>& t);

protected:
    void OnStart() override;
    void OnDestroy() override;
};
