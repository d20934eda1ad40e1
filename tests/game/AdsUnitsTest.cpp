#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "BuildSettings.h"

#include "game/ads/IntersititalAd.h"
#include "game/ads/IntersititalAd1.h"
#include "game/ads/LoadingAd.h"
#include "game/gameplay/GlobalSingleton.h"
#include "platform/adsdk/Ads.h"
#include "support/TestSupport.h"

using eng::LogLevel;

namespace {

struct AdUnits : ::testing::Test {
    test::Harness h;
    eng::ads::AdsSdk* sdk = nullptr;
    void Start(bool premium = false, bool failLoad = false) {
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

// Interstitials and the banner carry the sample keyword. Every unit has its own id in the network's id
// form.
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
        EXPECT_EQ(r.keywords, keyword);
        EXPECT_FALSE(r.orientation.has_value());
    }
    // Three interstitials and the banner, each with one id of its own.
    EXPECT_EQ(formatsById.size(), 4u);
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
    h.logs->Clear();
    h.Seconds(3.0f);
    EXPECT_FALSE(h.logs->Contains("failed to load"));
}

TEST_F(AdUnits, CallbacksAfterTheSceneIsGoneReachNothing) {
    Start();
    // Loads are in flight; the scene goes before they complete.
    h.engine->LoadSceneFile(test::FixturePath("ads_next.json"), 1);
    h.logs->Clear();
    h.Seconds(2.0f);
    EXPECT_FALSE(h.logs->Contains("loaded with response"));
    EXPECT_FALSE(GlobalSingleton::Live());
}

// Ads on screen whose scene went away reach nothing (the sanitizer build would see a use of a destroyed
// unit).
TEST_F(AdUnits, WhatOutlivesItsSceneReachesNothing) {
    Start();
    h.Seconds(1.0f);
    h.Get<IntersititalAd1>("GameStartAd")->ShowAd();
    ASSERT_TRUE(sdk->showing());
    ASSERT_TRUE(h.engine->LoadSceneFile(test::FixturePath("ads_next.json"), 1));
    h.logs->Clear();
    h.Seconds(4.0f);
    EXPECT_FALSE(sdk->showing()) << "the ad still closes";
    for (const auto& l : h.logs->Lines()) EXPECT_EQ(l.text.find(" ad"), std::string::npos) << l.text;
}

// The app-open unit stays for the whole run: the first one survives its loading scene, shows the
// launch's ad once it has loaded and an ad after every return to the foreground, in any scene.
struct AppOpen : ::testing::Test {
    explicit AppOpen(bool premium = false) : h(Options(premium)) {}
    static eng::EngineOptions Options(bool premium) {
        eng::EngineOptions o;
        o.premiumEdition = premium;
        return o;
    }
    test::Harness h;
    eng::ads::AdsSdk* sdk = nullptr;
    void Start(bool failLoad = false) {
        h.engine->SetScenePath(1, test::FixturePath("ads_next.json"));
        ASSERT_EQ(h.LoadFixture("ads_app_open.json", 0), "");
        sdk = h.engine->Get<eng::ads::AdsSdk>();
        sdk->settings = eng::ads::NetworkSettings{};
        sdk->settings.failLoad = failLoad;
        h.Frames(1);
    }
    // The launch's ad shown and closed: the fixture's loading scene has moved on to scene 1.
    void PastTheLaunch() {
        Start();
        h.Seconds(3.5f);
        ASSERT_TRUE(h.Find("NextSceneMarker"));
        ASSERT_TRUE(unit() && unit()->appOpenAd && unit()->appOpenAd->CanShowAd()) << "the next ad is ready";
        h.logs->Clear();
    }
    LoadingAd* unit() { return h.Get<LoadingAd>("AppOpen"); }
    void Return() {
        sdk->NotifyAppState(eng::ads::AppState::Background);
        sdk->NotifyAppState(eng::ads::AppState::Foreground);
    }
};

struct AppOpenPremium : AppOpen {
    AppOpenPremium() : AppOpen(true) {}
};

TEST_F(AppOpen, LaunchAdShowsOnceLoadedAndClosingFromTheLoadingSceneMovesToSceneOne) {
    Start();
    h.Seconds(0.55f);
    EXPECT_EQ(h.logs->Count("Loading the app open ad."), 1) << "asked for once the SDK is ready";
    EXPECT_FALSE(sdk->showing());
    h.Seconds(0.1f);
    ASSERT_TRUE(sdk->showing()) << "shown as soon as it has loaded";
    EXPECT_EQ(sdk->showing()->format(), eng::ads::AdFormat::AppOpen);
    EXPECT_FALSE(h.logs->Contains("App open ad is not ready yet."));
    h.Seconds(2.5f);
    EXPECT_TRUE(h.logs->Contains("App open ad full screen content closed."));
    EXPECT_TRUE(h.Find("NextSceneMarker")) << "closing it over the loading scene moves on to scene 1";
    EXPECT_EQ(&unit()->gameObject().scene(), &h.engine->persistentScene());
    EXPECT_EQ(h.logs->Count("Loading the app open ad."), 2);
    for (const auto& r : sdk->requests()) {
        EXPECT_EQ(r.adUnitId, "ca-app-pub-0000000000000000/1000000007");
        EXPECT_TRUE(r.keywords.empty());
        EXPECT_EQ(r.orientation, eng::ads::ScreenOrientation::Portrait);
    }
}

TEST_F(AppOpen, EveryReturnShowsAfterAFifthOfASecondAndClosingStaysInTheScene) {
    PastTheLaunch();
    h.engine->time.timeScale = 0.0f;  // a paused game: the return is still a return
    Return();
    h.Frames(2);
    EXPECT_TRUE(h.logs->Contains("App State changed to : Background"));
    EXPECT_TRUE(h.logs->Contains("App State changed to : Foreground"));
    EXPECT_FALSE(sdk->showing());
    h.Seconds(0.25f);
    EXPECT_TRUE(h.logs->Contains("Showing app open ad."));
    // A second return while the ad is up finds it spent.
    sdk->NotifyAppState(eng::ads::AppState::Foreground);
    h.Seconds(0.25f);
    EXPECT_EQ(h.logs->Count("Showing app open ad."), 1);
    EXPECT_EQ(h.logs->Count("App open ad is not ready yet."), 1);
    h.Seconds(3.0f);
    EXPECT_TRUE(h.logs->Contains("App open ad full screen content closed."));
    EXPECT_TRUE(h.Find("NextSceneMarker")) << "no scene change away from the loading scene";
    EXPECT_EQ(h.logs->Count("Loading the app open ad."), 1);
}

TEST_F(AppOpen, AdThatFailsToOpenReloadsAndStaysInTheScene) {
    PastTheLaunch();
    sdk->settings.failShow = true;
    const eng::ads::AdHandle ad = unit()->appOpenAd;
    Return();
    h.Seconds(1.0f);
    EXPECT_TRUE(h.logs->Contains("Showing app open ad."));
    EXPECT_TRUE(h.logs->Contains(LogLevel::Error,
                                 "App open ad failed to open full screen content with error : Code: 1"));
    EXPECT_EQ(h.logs->Count("Loading the app open ad."), 1);
    EXPECT_TRUE(ad->destroyed());
    EXPECT_TRUE(h.Find("NextSceneMarker"));
}

// A failed load is not retried by itself, but a unit that lives for the whole run asks again at the next
// return, and shows that ad at the one after.
TEST_F(AppOpen, AFailedLoadIsAskedForAgainAtTheNextReturn) {
    Start(true);
    h.Seconds(3.0f);
    EXPECT_EQ(h.logs->Count("app open ad failed to load an ad with error : Code: 0"), 1);
    EXPECT_EQ(h.logs->Count("Loading the app open ad."), 1);
    sdk->settings.failLoad = false;
    Return();
    h.Seconds(1.0f);
    EXPECT_TRUE(h.logs->Contains(LogLevel::Error, "App open ad is not ready yet."));
    EXPECT_EQ(h.logs->Count("Loading the app open ad."), 2);
    EXPECT_FALSE(sdk->showing());
    Return();
    h.Seconds(0.25f);
    EXPECT_TRUE(sdk->showing());
}

// Every return to the menu loads the loading scene again; its unit retires, and each return to the app
// is heard once.
TEST_F(AppOpen, OneUnitForTheWholeRun) {
    PastTheLaunch();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(h.LoadFixture("ads_app_open.json", 0), "");
        h.Frames(2);
    }
    int units = 0;
    for (eng::Scene* s : h.engine->scenes())
        for (eng::GameObject* o : s->Objects())
            if (o->GetComponent<LoadingAd>()) ++units;
    EXPECT_EQ(units, 1);
    Return();
    h.Seconds(0.5f);
    EXPECT_EQ(h.logs->Count("App State changed to : Foreground"), 1);
    EXPECT_EQ(h.logs->Count("Showing app open ad."), 1);
    EXPECT_FALSE(h.logs->Contains("Loading the app open ad.")) << "nobody asked for another";
}

// A unit gone during its wait, or a loading scene replaced before its first frame, reaches nothing.
TEST_F(AppOpen, WhatIsGoneReachesNothing) {
    PastTheLaunch();
    Return();
    h.Frames(2);  // the wait has begun
    h.engine->persistentScene().Destroy(&unit()->gameObject());
    h.Seconds(1.0f);
    Return();
    h.Seconds(1.0f);
    for (const auto& l : h.logs->Lines()) EXPECT_EQ(l.text.find("pp open ad"), std::string::npos) << l.text;
    EXPECT_FALSE(sdk->showing());

    test::Harness staged;
    ASSERT_EQ(staged.LoadFixture("ads_app_open.json", 0), "");
    ASSERT_EQ(staged.LoadFixture("ads_units.json", 1), "");
    staged.Seconds(3.0f);
    EXPECT_FALSE(staged.logs->Contains("Loading the app open ad."));
}

TEST_F(AppOpenPremium, DoesNothingAtAll) {
    Start();
    h.Seconds(1.0f);
    Return();
    h.Seconds(1.0f);
    for (const auto& l : h.logs->Lines()) EXPECT_EQ(l.text.find("pp"), std::string::npos) << l.text;
    EXPECT_TRUE(sdk->requests().empty());
    ASSERT_EQ(h.LoadFixture("ads_units.json", 1), "");
    EXPECT_FALSE(h.Find("AppOpen")) << "it does not survive its scene";
}

}  // namespace
