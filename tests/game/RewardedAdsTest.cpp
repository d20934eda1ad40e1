#include <gtest/gtest.h>

#include <regex>

#include "game/ads/GetHideAmountRewardedAd.h"
#include "game/ads/RewardedAds.h"
#include "game/player/PlayerHandler.h"
#include "game/tips/TipsManager.h"
#include "platform/adsdk/Ads.h"
#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

using eng::LogLevel;

namespace {

eng::EngineOptions Edition(bool premium) {
    eng::EngineOptions o;
    o.premiumEdition = premium;
    return o;
}

struct Rewarded : ::testing::Test {
    std::unique_ptr<test::Harness> h;
    eng::ads::AdsSdk* sdk = nullptr;

    // Replaces the harness, so a test can call it once per case and begin each with a new engine.
    // The SDK pointer belongs to the engine and has to be fetched again each time.
    void Start(bool premium = false, bool failLoad = false) {
        h = std::make_unique<test::Harness>(Edition(premium));
        ASSERT_EQ(h->LoadFixture("ads_rewarded.json"), "");
        sdk = h->engine->Get<eng::ads::AdsSdk>();
        sdk->settings = eng::ads::NetworkSettings{};
        // Set before the first frame, because the hides unit already asks for its ad in that frame
        // and must meet the chosen outcome.
        sdk->settings.failLoad = failLoad;
        h->Frames(1);
    }
    RewardedAds& tipAd() { return *h->Get<RewardedAds>("TipAd"); }
    GetHideAmountRewardedAd& hideAd() { return *h->Get<GetHideAmountRewardedAd>("HideAd"); }
    PlayerHandler& player() { return *h->Get<PlayerHandler>("Player"); }
    float alpha(const std::string& panel) { return h->Get<eng::Panel>(panel)->alpha; }
    std::string tipPicture() { return h->Get<eng::Image>("TipImage1")->sprite.name; }
};

TEST_F(Rewarded, BothUnitsLoadOnceReadyTheHidesUnitAlsoAtOnce) {
    Start();
    // Before the SDK's initialisation has answered, only the extra-hides unit has asked.
    EXPECT_EQ(h->logs->Count("Loading the rewarded ad."), 1);
    h->Seconds(1.0f);
    // Three loads from two units: the hides unit asks at once and again when the initialisation
    // answers, the tip unit only then.
    EXPECT_EQ(h->logs->Count("Loading the rewarded ad."), 3);
    EXPECT_EQ(h->logs->Count("Rewarded ad loaded with response : { ResponseId: "), 3);
    EXPECT_TRUE(tipAd().rewardedAd && tipAd().rewardedAd->CanShowAd());
    EXPECT_TRUE(hideAd().rewardedAd && hideAd().rewardedAd->CanShowAd());
    EXPECT_EQ(tipAd().rewardedAd->format(), eng::ads::AdFormat::Rewarded);
    for (const auto& r : sdk->requests()) EXPECT_TRUE(r.keywords.empty()) << "rewarded requests carry none";
    EXPECT_NE(tipAd()._adUnitId, hideAd()._adUnitId);
    // Both ids are joined and the pattern is applied twice in a row, so one match checks the form
    // of each.
    EXPECT_TRUE(std::regex_match(tipAd()._adUnitId + hideAd()._adUnitId,
                                 std::regex("(ca-app-pub-[0-9]{16}/[0-9]{10}){2}")));
}

// Every way a shown ad ends: the reward only for a full watch, and a new ad loaded after each of them.
TEST_F(Rewarded, RewardOnlyForAFullWatchAndAReloadAfterEveryShow) {
    // FailedToOpen is an ad that had loaded but could not be put on screen, unlike a failed load,
    // which leaves nothing to show.
    enum class End { Watched, Skipped, FailedToOpen };
    struct Case {
        bool tipUnit;
        End end;
    };
    for (Case c : {Case{true, End::Watched}, Case{true, End::Skipped}, Case{true, End::FailedToOpen},
                   Case{false, End::Watched}, Case{false, End::Skipped}, Case{false, End::FailedToOpen}}) {
        SCOPED_TRACE(testing::Message()
                     << (c.tipUnit ? "tip unit" : "hides unit") << " end " << static_cast<int>(c.end));
        Start();
        h->Seconds(1.0f);
        sdk->settings.watchFull = c.end != End::Skipped;
        sdk->settings.failShow = c.end == End::FailedToOpen;
        // The cast gives both branches the common base type, so the result is a reference to the
        // unit itself and the checks below serve either one.
        RewardedAdUnit& unit = c.tipUnit ? static_cast<RewardedAdUnit&>(tipAd()) : hideAd();
        // Kept because the unit moves on to a new handle when it reloads; the spent ad is looked
        // at through this one afterwards.
        const eng::ads::AdHandle shown = unit.rewardedAd;
        ASSERT_TRUE(shown);
        // The tip to be paid out is chosen before the show; here it is the one whose picture is
        // \"vent\".
        h->Get<TipsManager>("Tips")->prepareTipAward(1);
        h->logs->Clear();
        if (c.tipUnit)
            tipAd().ShowRewardedAd();
        else
            hideAd().ShowRewardedAd();
        // Covers the ad itself, its closing and the load of the next one.
        h->Seconds(6.0f);

        const bool rewarded = c.end == End::Watched;
        if (c.tipUnit) {
            // The offer panel is toggled open before the ad; without the reward it is toggled back.
            EXPECT_EQ(alpha("RewardedTip"), rewarded ? 1.0f : 0.0f);
            // The scene starts with this panel at 0, so the 1 after an unrewarded end comes from
            // toggling back and not from nothing having happened.
            EXPECT_EQ(alpha("Gameplay"), rewarded ? 0.0f : 1.0f);
            EXPECT_EQ(alpha("TipsPanel"), rewarded ? 1.0f : 0.0f);
            // A tip that was won leaves the game paused behind its panel; without the reward time
            // runs again.
            EXPECT_EQ(h->engine->time.timeScale, rewarded ? 0.0f : 1.0f);
            EXPECT_EQ(tipPicture(), rewarded ? "vent" : "");
        } else {
            EXPECT_EQ(player().HideCount, rewarded ? 5 : 2) << "the count becomes 5, it is not added to";
            EXPECT_EQ(h->Get<eng::Label>("HideCount")->text, rewarded ? "x5" : "x2");
        }
        if (c.end == End::FailedToOpen) {
            EXPECT_TRUE(h->logs->Contains(
                LogLevel::Error, "Rewarded ad failed to open full screen content with error : Code: 1"));
            EXPECT_FALSE(h->logs->Contains("Rewarded ad full screen content opened."));
        } else {
            EXPECT_TRUE(h->logs->Contains("Rewarded ad full screen content opened."));
            EXPECT_TRUE(h->logs->Contains("Rewarded ad recorded an impression."));
            EXPECT_TRUE(h->logs->Contains("Rewarded ad full screen content closed."));
        }
        // The log was cleared before the show, so this one line is the reload, and a second one
        // would mean two reloads for one ad.
        EXPECT_EQ(h->logs->Count("Loading the rewarded ad."), 1);
        EXPECT_TRUE(shown->destroyed()) << "the spent ad is destroyed before the next load";
        ASSERT_TRUE(unit.rewardedAd);
        EXPECT_NE(unit.rewardedAd, shown);
        EXPECT_TRUE(unit.rewardedAd->CanShowAd());
    }
}

TEST_F(Rewarded, SecondRewardAfterTheReloadedAdStillSetsFive) {
    Start();
    h->Seconds(1.0f);
    hideAd().ShowRewardedAd();
    h->Seconds(7.0f);  // watched, closed, the next ad loaded
    ASSERT_EQ(player().HideCount, 5);
    player().HideCount = 0;
    // Writing the field does not refresh the screen; this call swaps the counter for the offer of
    // more hides.
    player().UpdateHideCount();
    ASSERT_TRUE(h->Find("NoHideButton")->activeSelf());
    ASSERT_FALSE(h->Find("HideCounter")->activeSelf());
    hideAd().ShowRewardedAd();
    h->Seconds(6.0f);
    EXPECT_EQ(player().HideCount, 5);
    EXPECT_FALSE(h->Find("NoHideButton")->activeSelf()) << "the offer of more hides goes away";
    EXPECT_TRUE(h->Find("HideCounter")->activeSelf());
}

TEST_F(Rewarded, ShowWithoutAReadyAdDoesNothing) {
    struct Case {
        const char* when;
        bool failLoad;
        float wait;
    };
    // With no wait only the frame run by Start has passed, so no load has answered yet. The 3 s of
    // the second case let all three attempts fail.
    for (Case c : {Case{"while loading", false, 0.0f}, Case{"after a failed load", true, 3.0f}}) {
        SCOPED_TRACE(c.when);
        Start(false, c.failLoad);
        h->Seconds(c.wait);
        if (c.failLoad) {
            EXPECT_EQ(h->logs->Count("Rewarded ad failed to load an ad with error : Code: 0"), 3);
            EXPECT_EQ(h->logs->Count("Loading the rewarded ad."), 3) << "a failed load is not retried";
        }
        h->logs->Clear();
        tipAd().ShowRewardedAd();
        hideAd().ShowRewardedAd();
        // The message is evaluated only when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(h->logs->Lines().empty()) << h->logs->Lines().front().text;
        h->Frames(2);
        EXPECT_EQ(alpha("RewardedTip"), 0.0f);
        EXPECT_EQ(alpha("Gameplay"), 0.0f) << "left as the scene start had it";
        EXPECT_EQ(h->engine->time.timeScale, 1.0f);
        EXPECT_EQ(player().HideCount, 2);
        EXPECT_FALSE(sdk->showing());
    }
}

TEST_F(Rewarded, PremiumShowsThePreparedTipAtOnceAndGivesNoHides) {
    Start(true);
    h->Seconds(1.0f);
    EXPECT_EQ(h->logs->Count("Loading the rewarded ad."), 0);
    EXPECT_FALSE(tipAd().rewardedAd);
    EXPECT_FALSE(hideAd().rewardedAd);
    tipAd().LoadRewardedAd();  // the reload path has the same guard
    EXPECT_EQ(h->logs->Count("Loading the rewarded ad."), 0);

    h->Get<TipsManager>("Tips")->prepareTipAward(1);
    tipAd().ShowRewardedAd();
    // No frame has run since the call, so the panels, the picture and the pause must all be set
    // within ShowRewardedAd.
    EXPECT_EQ(alpha("RewardedTip"), 1.0f);
    EXPECT_EQ(alpha("Gameplay"), 0.0f);
    EXPECT_EQ(alpha("TipsPanel"), 1.0f) << "no ad, no wait";
    EXPECT_EQ(tipPicture(), "vent");
    EXPECT_EQ(h->engine->time.timeScale, 0.0f);

    h->logs->Clear();
    hideAd().ShowRewardedAd();
    // As long as a watched ad is given elsewhere, so a late reward would show up here too.
    h->Seconds(6.0f);
    EXPECT_EQ(player().HideCount, 2);
    EXPECT_TRUE(h->logs->Lines().empty());
    EXPECT_FALSE(sdk->showing());
}

TEST_F(Rewarded, EventLinesCarryTheSdkValuesExactly) {
    Start();
    h->Seconds(1.0f);
    const eng::ads::AdHandle ad = hideAd().rewardedAd;
    ASSERT_TRUE(ad);
    h->logs->Clear();
    // The amount is 2^53 + 1. Passed through a double it would become 9007199254740992, so the
    // last digit in the log shows that it stayed an integer. The callbacks are called directly,
    // with no ad on screen.
    ad->OnAdPaid(eng::ads::AdValue{9007199254740993LL, "EUR"});  // beyond a double's exact integers
    ad->OnAdClicked();
    EXPECT_TRUE(h->logs->Contains(LogLevel::Info, "Rewarded ad paid 9007199254740993 EUR."));
    EXPECT_TRUE(h->logs->Contains(LogLevel::Info, "Rewarded ad was clicked."));
}

TEST_F(Rewarded, RewardAfterTheSceneIsGoneReachesNothing) {
    Start();
    h->Seconds(1.0f);
    hideAd().ShowRewardedAd();
    h->Seconds(1.0f);
    // The ad must be open at this point, or the new scene would not replace the ad's owner in the
    // middle of a show.
    ASSERT_TRUE(sdk->showing());
    ASSERT_EQ(h->Load(R"({"objects": [{"name": "Elsewhere"}]})"), "");
    // Cleared after the scene change, so only what the ending ad writes can fail the check below.
    h->logs->Clear();
    h->Seconds(6.0f);  // the ad is watched to its end and closes
    EXPECT_FALSE(sdk->showing());
    EXPECT_TRUE(h->logs->Lines().empty()) << h->logs->Lines().front().text;
}

}  // namespace
