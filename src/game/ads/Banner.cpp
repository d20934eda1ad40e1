/*
 * Owns one banner view and keeps it in step with the _hidden flag. OnStart goes through LoadAd,
 * which creates the view when there is none, and CreateBannerView applies the flag to each new
 * view. Because the flag is kept apart from the view, hiding and showing can be asked for while no
 * view exists.
 */
#include "game/ads/Banner.h"

#include "BuildSettings.h"

using eng::ads::AdsSdk;

Banner::Banner() : _adUnitId(HE_AD_UNIT_BANNER) {}

void Banner::OnStart() {
    engine().Get<AdsSdk>()->Initialize(*this, [](eng::ads::InitializationStatus) {});
    // The load does not wait for the initialisation callback, which is empty.
    LoadAd();
}

void Banner::OnDestroy() {
    // A view left behind would stay on screen past its scene, and each reload would add another strip.
    if (_bannerView) _bannerView->Destroy();
    _bannerView.reset();
}

void Banner::LoadAd() {
    if (!_bannerView) CreateBannerView();
    eng::ads::AdRequest request;
    request.AddKeyword(HE_AD_SAMPLE_KEYWORD);
    log().Info("Loading banner ad.");
    _bannerView->LoadAd(request);
}

void Banner::CreateBannerView() {
    log().Info("Creating banner view");
    if (_bannerView) DestroyAd();
    // The unit id is passed only here, so a changed _adUnitId needs a new view.
    _bannerView = engine().Get<AdsSdk>()->CreateBanner(_adUnitId, eng::ads::AdSize::Banner(),
                                                       eng::ads::AdPosition::Top);
    if (_hidden) _bannerView->Hide();
}

void Banner::DestroyAd() {
    if (!_bannerView) return;
    log().Info("Destroying banner ad.");
    _bannerView->Destroy();
    _bannerView.reset();
}

void Banner::HideAd() {
    if (_hidden) return;
    // Set before the view is tested, so a hide without a view still applies to the next one
    // created.
    _hidden = true;
    if (!_bannerView) return;
    log().Info("Hiding banner ad.");
    _bannerView->Hide();
}

void Banner::ShowAd() {
    if (!_hidden) return;
    _hidden = false;
    if (!_bannerView) return;
    log().Info("Showing banner ad.");
    _bannerView->Show();
}

void Banner::Describe(eng::TypeInfo<Banner>& t) {
    t.Field<&Banner::_adUnitId>("_adUnitId")
        .Field<&Banner::_bannerView>("_bannerView")
        .Field<&Banner::_hidden>("_hidden")
        .Op<&Banner::LoadAd>("LoadAd")
        .Op<&Banner::CreateBannerView>("CreateBannerView")
        .Op<&Banner::DestroyAd>("DestroyAd")
        .Op<&Banner::HideAd>("HideAd")
        .Op<&Banner::ShowAd>("ShowAd");
}
