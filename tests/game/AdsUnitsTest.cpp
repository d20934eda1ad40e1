#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "BuildSettings.h"

#include "ads/IntersititalAd.h"
#include "ads/IntersititalAd1.h"
#include "ads/LoadingAd.h"
#include "gameplay/GlobalSingleton.h"
#include "platform/kits/Ads.h"
#include "support/TestSupport.h"

using eng::LogLevel;

namespace {

struct AdUnits : ::testing::Test {
    test::Harness h;
    eng::ads::AdsSdk* sdk = nullptr;
    void Start(bool premium = false, bool failLoad = false) {
        h.engine->SetScenePath(1, test::FixturePath("ads_next.json"));
        ASSERT_EQ(h.LoadFixture("ads_units.json"), "");
        // The network's settings, before the units start in the first frame.
        sdk = h.engine->Get<eng::ads::AdsSdk>();
        sdk->settings = eng::ads::NetworkSettings{};
        sdk->settings.failLoad = failLoad;
        h.Get<GlobalSingleton>("Registry")->isPremium = premium;
        h.Frames(1);
    }
};

TEST_F(AdUnits, ShowBeforeTheLoadCompletesIsNotReadyThenShowsOnceLoaded) {
    Start();
    auto* start = h.Get<IntersititalAd1>("GameStartAd");
    start->ShowAd();
    EXPECT_TRUE(h.logs->Contains(LogLevel::Error, "Interstitial ad is not ready yet."));
    h.Seconds(1.0f);
    EXPECT_TRUE(h.logs->Contains("Interstitial ad loaded with response : "));
    // The game-start and gameplay units load twice (at start and when the SDK is ready).
    EXPECT_EQ(h.logs->Count("Loading the interstitial ad."), 5);
    h.logs->Clear();
    start->ShowAd();
    EXPECT_TRUE(h.logs->Contains("Showing interstitial ad."));
    start->ShowAd();  // the same ad again: the SDK says it is spent
    EXPECT_TRUE(h.logs->Contains(LogLevel::Error, "Interstitial ad is not ready yet."));
}

// Interstitials and the banner carry the sample keyword; the app-open ad asks for portrait and no
// keyword. Every unit has its own id in the network's id form.
TEST_F(AdUnits, EachUnitAsksWithItsOwnIdAndTheKeywordWhereItBelongs) {
    Start();
    h.Seconds(1.0f);
    const std::regex idForm("ca-app-pub-[0-9]{16}/[0-9]{10}");
    std::map<std::string, std::set<eng::ads::AdFormat>> formatsById;
    const std::vector<std::string> keyword{HE_AD_SAMPLE_KEYWORD};
    ASSERT_FALSE(keyword[0].empty());
    for (const auto& r : sdk->requests()) {
        SCOPED_TRACE(r.adUnitId);
        EXPECT_TRUE(std::regex_match(r.adUnitId, idForm));
        formatsById[r.adUnitId].insert(r.format);
        const bool withKeyword =
            r.format == eng::ads::AdFormat::Interstitial || r.format == eng::ads::AdFormat::Banner;
        EXPECT_EQ(r.keywords, withKeyword ? keyword : std::vector<std::string>{});
        EXPECT_EQ(r.orientation.has_value(), r.format == eng::ads::AdFormat::AppOpen);
        if (r.orientation) {
            EXPECT_EQ(*r.orientation, eng::ads::ScreenOrientation::Portrait);
        }
    }
    // Three interstitials, the banner and the app-open unit, each with one id of its own.
    EXPECT_EQ(formatsById.size(), 5u);
    for (const auto& [id, formats] : formatsById) EXPECT_EQ(formats.size(), 1u) << id;
}

TEST_F(AdUnits, PremiumLoadsNothing) {
    Start(true);
    h.Seconds(1.0f);
    EXPECT_EQ(h.logs->Count("Loading the interstitial ad."), 0);
    EXPECT_FALSE(h.Get<IntersititalAd>("GameOverAd")->interstitialAd);
}

TEST_F(AdUnits, LoadErrorsAreLoggedAndNotRetried) {
    Start(false, true);
    h.Seconds(3.0f);
    EXPECT_EQ(h.logs->Count("interstitial ad failed to load an ad with error : Code: 0"), 5);
    EXPECT_EQ(h.logs->Count("app open ad failed to load an ad with error : "), 1);
    h.logs->Clear();
    h.Seconds(3.0f);
    EXPECT_FALSE(h.logs->Contains("failed to load"));
}

TEST_F(AdUnits, AppOpenAdShowsAfterReturningToTheForegroundAndClosingMovesToSceneOne) {
    Start();
    h.Seconds(1.0f);
    // At start the show follows the load request at once: not loaded yet.
    EXPECT_TRUE(h.logs->Contains(LogLevel::Error, "App open ad is not ready yet."));
    EXPECT_TRUE(h.logs->Contains("App open ad loaded with response : "));
    h.logs->Clear();
    sdk->NotifyAppState(eng::ads::AppState::Background);
    sdk->NotifyAppState(eng::ads::AppState::Foreground);
    h.Frames(2);
    EXPECT_TRUE(h.logs->Contains("App State changed to : Background"));
    EXPECT_TRUE(h.logs->Contains("App State changed to : Foreground"));
    EXPECT_FALSE(h.logs->Contains("Showing app open ad."));
    h.Seconds(0.25f);
    EXPECT_TRUE(h.logs->Contains("Showing app open ad."));
    h.Seconds(3.0f);
    EXPECT_TRUE(h.logs->Contains("App open ad full screen content closed."));
    h.Seconds(1.0f);
    EXPECT_TRUE(h.Find("NextSceneMarker")) << "closing the app-open ad loads scene 1";
}

TEST_F(AdUnits, CallbacksAfterTheSceneIsGoneReachNothing) {
    Start();
    // Loads are in flight; the scene goes before they complete.
    h.engine->LoadSceneFile(test::FixturePath("ads_next.json"), 1);
    h.logs->Clear();
    h.Seconds(2.0f);
    EXPECT_FALSE(h.logs->Contains("loaded with response"));
    EXPECT_FALSE(GlobalSingleton::instance);
}

TEST_F(AdUnits, AppOpenAdThatFailsToOpenReloadsAndStaysInTheScene) {
    Start();
    h.Seconds(1.0f);
    sdk->settings.failShow = true;
    const eng::ads::AdHandle ad = h.Get<LoadingAd>("AppOpen")->appOpenAd;
    ASSERT_TRUE(ad);
    h.logs->Clear();
    sdk->NotifyAppState(eng::ads::AppState::Foreground);
    h.Seconds(3.0f);
    EXPECT_TRUE(h.logs->Contains("Showing app open ad."));
    EXPECT_TRUE(h.logs->Contains(LogLevel::Error,
                                 "App open ad failed to open full screen content with error : Code: 1"));
    EXPECT_EQ(h.logs->Count("Loading the app open ad."), 1);
    EXPECT_TRUE(ad->destroyed());
    EXPECT_TRUE(h.Find("AppOpen")) << "no scene change";
    EXPECT_FALSE(h.Find("NextSceneMarker"));
}

TEST_F(AdUnits, EachReturnToTheForegroundMakesItsOwnAttempt) {
    Start();
    h.Seconds(1.0f);
    h.logs->Clear();
    sdk->NotifyAppState(eng::ads::AppState::Foreground);
    h.Seconds(0.1f);
    sdk->NotifyAppState(eng::ads::AppState::Foreground);
    h.Seconds(0.5f);
    // The first shows the ad; the second finds it on screen, spent.
    EXPECT_EQ(h.logs->Count("Showing app open ad."), 1);
    EXPECT_EQ(h.logs->Count("App open ad is not ready yet."), 1);
}

// Ads on screen, waits and subscriptions whose scene went away reach nothing (the sanitizer build
// would see a use of a destroyed unit).
TEST_F(AdUnits, WhatOutlivesItsSceneReachesNothing) {
    Start();
    h.Seconds(1.0f);
    sdk->NotifyAppState(eng::ads::AppState::Foreground);
    h.Frames(2);  // the app-open wait has begun
    h.Get<IntersititalAd1>("GameStartAd")->ShowAd();
    ASSERT_TRUE(sdk->showing());
    ASSERT_TRUE(h.engine->LoadSceneFile(test::FixturePath("ads_next.json"), 1));
    h.logs->Clear();
    sdk->NotifyAppState(eng::ads::AppState::Background);
    h.Seconds(4.0f);
    EXPECT_FALSE(sdk->showing()) << "the ad still closes";
    for (const auto& l : h.logs->Lines()) EXPECT_EQ(l.text.find(" ad"), std::string::npos) << l.text;
}

}  // namespace
