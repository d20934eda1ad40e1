/*
 * Checks the banner unit against the simulated ad network: when it creates, loads, hides and
 * destroys its view, and what it logs on the way. The tests compare three things that must agree,
 * namely the view the unit holds, the SDK's list of live banners and the log lines in order. The
 * unit starts in the first frame after its scene loads, and a load is answered only after a
 * latency, so the tests step one frame to start it and a second to let the ad arrive.
 */
#include <gtest/gtest.h>

#include "game/ads/Banner.h"
#include "platform/adsdk/Ads.h"
#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

namespace {

using eng::ads::AdPosition;

struct BannerUnit : ::testing::Test {
    test::Harness h;
    eng::ads::AdsSdk* sdk = nullptr;
    // No frame runs here, so the default network settings are in place before the unit starts and
    // each test chooses when that happens.
    void SetUp() override {
        ASSERT_EQ(h.LoadFixture("ads_banner.json"), "");
        sdk = h.engine->Get<eng::ads::AdsSdk>();
        sdk->settings = eng::ads::NetworkSettings{};
    }
    Banner& banner() { return *h.Get<Banner>("BannerAd"); }
    /// The banner unit's lines since the last clear, in order.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        // Leaving out the first letter matches both "Banner" and "banner".
        for (const auto& l : h.logs->Lines())
            if (l.text.find("anner") != std::string::npos) out.push_back(l.text);
        return out;
    }
};

TEST_F(BannerUnit, AtStartOneLoadedBannerAtTheTopInEitherEdition) {
    for (bool premium : {false, true}) {
        SCOPED_TRACE(premium ? "premium" : "with ads");
        eng::EngineOptions o;
        o.premiumEdition = premium;  // the unit itself never asks: its scene placement decides
        // Each edition gets an engine of its own, since the option is passed at construction; the
        // fixture's harness and its lines() play no part in this test.
        test::Harness hh(o);
        ASSERT_EQ(hh.LoadFixture("ads_banner.json"), "");
        auto* s = hh.engine->Get<eng::ads::AdsSdk>();
        EXPECT_TRUE(s->banners().empty()) << "nothing before the unit starts";
        hh.Frames(1);
        std::vector<std::string> got;
        for (const auto& l : hh.logs->Lines())
            if (l.text.find("anner") != std::string::npos) got.push_back(l.text);
        EXPECT_EQ(got, (std::vector<std::string>{"Creating banner view", "Loading banner ad."}));
        ASSERT_EQ(s->banners().size(), 1u);
        const auto& view = s->banners()[0];
        EXPECT_EQ(view, hh.Get<Banner>("BannerAd")->_bannerView);
        EXPECT_EQ(view->position(), AdPosition::Top);
        EXPECT_EQ(view->size().width, 320);
        EXPECT_EQ(view->size().height, 50);
        EXPECT_EQ(view->adUnitId(), hh.Get<Banner>("BannerAd")->_adUnitId);
        EXPECT_FALSE(view->loaded()) << "the network answers after its latency";
        hh.Seconds(1.0f);
        EXPECT_TRUE(view->loaded());
    }
}

TEST_F(BannerUnit, CreateBannerViewReplacesTheViewAndLoadAdKeepsIt) {
    h.Frames(1);
    // Kept so that the old view can still be asked whether it was destroyed once the unit has
    // moved on to the next one.
    const auto first = banner()._bannerView;
    h.logs->Clear();
    banner().CreateBannerView();
    // The order is part of the check: the unit announces the new view before it destroys the old
    // one.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Creating banner view", "Destroying banner ad."}));
    EXPECT_TRUE(first->destroyed());
    ASSERT_EQ(sdk->banners().size(), 1u);
    EXPECT_NE(sdk->banners()[0], first);
    EXPECT_EQ(sdk->banners()[0], banner()._bannerView);

    const auto second = banner()._bannerView;
    h.logs->Clear();
    banner().LoadAd();
    EXPECT_EQ(lines(), std::vector<std::string>{"Loading banner ad."});
    EXPECT_EQ(banner()._bannerView, second);
    EXPECT_EQ(sdk->banners().size(), 1u);
}

TEST_F(BannerUnit, DestroyAdOnlyWhenThereIsAView) {
    h.Frames(1);
    const auto view = banner()._bannerView;
    h.logs->Clear();
    banner().DestroyAd();
    EXPECT_EQ(lines(), std::vector<std::string>{"Destroying banner ad."});
    EXPECT_TRUE(view->destroyed());
    EXPECT_FALSE(banner()._bannerView);
    EXPECT_TRUE(sdk->banners().empty());

    h.logs->Clear();
    banner().DestroyAd();
    EXPECT_TRUE(lines().empty()) << "nothing to destroy, nothing logged";
    // Only one frame ran before DestroyAd, so the first load was still unanswered; this second
    // outlasts the latency and gives a late answer its chance to arrive.
    h.Seconds(1.0f);
    EXPECT_FALSE(view->loaded()) << "a load answered after its view was destroyed is dropped";

    banner().LoadAd();  // with no view, a new one first
    EXPECT_EQ(lines(), (std::vector<std::string>{"Creating banner view", "Loading banner ad."}));
    EXPECT_EQ(sdk->banners().size(), 1u);
}

TEST_F(BannerUnit, HiddenOffTheScreenAndOutOfTheLayoutUntilShownAgainEvenAcrossANewView) {
    h.Frames(1);
    h.Seconds(1.0f);
    const float full = static_cast<float>(h.engine->screen.height);
    ASSERT_TRUE(banner()._bannerView->visible());
    ASSERT_LT(eng::SafeArea(*h.engine).h, full) << "a shown banner keeps the UI off its strip";
    h.logs->Clear();
    // Hiding twice here and showing twice below must act as one change each; the counts of 1 at
    // the end prove that the repeats log nothing.
    banner().HideAd();
    banner().HideAd();
    EXPECT_FALSE(banner()._bannerView->visible());
    EXPECT_TRUE(banner()._bannerView->loaded()) << "its ad kept for the way back";
    EXPECT_EQ(eng::SafeArea(*h.engine).h, full);
    // The hidden state has to belong to the unit rather than the view, because this call replaces
    // the view and the new one must still come up hidden.
    banner().CreateBannerView();
    banner().LoadAd();
    h.Seconds(1.0f);
    EXPECT_TRUE(banner()._bannerView->loaded());
    EXPECT_FALSE(banner()._bannerView->visible()) << "a new view while hidden starts hidden";
    banner().ShowAd();
    banner().ShowAd();
    EXPECT_TRUE(banner()._bannerView->visible());
    EXPECT_LT(eng::SafeArea(*h.engine).h, full);
    EXPECT_EQ(h.logs->Count("Hiding banner ad."), 1);
    EXPECT_EQ(h.logs->Count("Showing banner ad."), 1);

    // The same rule with no view at all: HideAd has nothing to hide but is remembered, and LoadAd
    // then creates a view that loads without showing.
    banner().DestroyAd();
    banner().HideAd();
    banner().LoadAd();
    h.Seconds(1.0f);
    EXPECT_FALSE(banner()._bannerView->visible()) << "hidden with no view, still hidden when one comes";
}

// The SDK pointer from SetUp stays in use across these loads, so a view left behind by a replaced
// scene would show up in its list: three loads must end with one banner, not three.
TEST_F(BannerUnit, ReloadedScenesDoNotStackBanners) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(h.LoadFixture("ads_banner.json"), "");
        h.Frames(2);
    }
    EXPECT_EQ(sdk->banners().size(), 1u) << "the view goes with the unit that made it";
    h.logs->Clear();
    // This scene has no banner unit, so an empty list can only come from the old unit taking its
    // view along. The log was cleared just before, so the check for silence covers this change
    // alone.
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "Elsewhere"}]})"), "");
    h.Frames(2);
    EXPECT_TRUE(sdk->banners().empty());
    EXPECT_TRUE(lines().empty()) << "a scene change logs no destroy line";
}

}  // namespace
