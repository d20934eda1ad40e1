/*
 * Runs the ad SDK through loading, showing, initialisation and app-state notices in a test engine,
 * stepping time by frames or seconds. The fixture loads a scene with one object, whose component
 * serves as the owner for callbacks, and resets the network settings so that each test changes
 * just what it needs. Callbacks write into locals captured by reference, so a test steps time far
 * enough for them to arrive and then compares what was recorded. The last tests send text commands
 * and queued touches through the engine instead of calling the SDK directly.
 */
#include <gtest/gtest.h>

#include "platform/adsdk/AdScreen.h"
#include "platform/adsdk/Ads.h"
#include "platform/engine/Registry.h"
#include "support/TestSupport.h"

using namespace eng;
using namespace eng::ads;

namespace {

// Has no behaviour or described fields: it gives loads and subscriptions an owner whose game
// object can be destroyed.
class AdOwner final : public Component {
public:
    static void Describe(TypeInfo<AdOwner>&) {}
};
struct AdsFixture : ::testing::Test {
    test::Harness h;
    AdsSdk* sdk = nullptr;
    AdOwner* owner = nullptr;
    void SetUp() override {
        // Must come before the load, since the scene data names the component type "AdOwner".
        eng::Registry::Get().AddComponent<AdOwner>("AdOwner");
        // A fatal failure in SetUp keeps the test body from running, so the tests may use sdk
        // without checking it again.
        ASSERT_EQ(h.Load(R"({"objects": [{"name": "Unit", "components": [{"type": "AdOwner"}]}]})"), "");
        sdk = h.engine->Get<AdsSdk>();
        ASSERT_NE(sdk, nullptr);
        sdk->settings = NetworkSettings{};
        // Lies between the two points LoadOne looks at, 0.4 s and 0.6 s. A test that moves the
        // latency outside that range cannot use LoadOne.
        sdk->settings.loadLatency = 0.5f;
        owner = h.Get<AdOwner>("Unit");
    }
    // Requests one ad, steps 0.6 s and returns the handle, which is empty when the load failed.
    // `errOut`, if given, takes the error, or nullopt on success. The callback refers to locals
    // here, so it has to arrive before the return.
    AdHandle LoadOne(AdFormat f, std::optional<AdError>* errOut = nullptr) {
        AdHandle got;
        bool called = false;
        auto cb = [&](AdHandle ad, std::optional<AdError> err) {
            called = true;
            got = ad;
            if (errOut) *errOut = err;
        };
        if (f == AdFormat::Rewarded)
            sdk->LoadRewarded(*owner, "unit", {}, cb);
        else
            sdk->LoadInterstitial(*owner, "unit", {}, cb);
        h.Seconds(0.4f);
        EXPECT_FALSE(called) << "a load completes after its latency, not before";
        h.Seconds(0.2f);
        EXPECT_TRUE(called);
        return got;
    }
};

TEST_F(AdsFixture, LoadCompletesAfterItsLatencyAndAnAdShowsOnce) {
    AdHandle ad = LoadOne(AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    std::vector<std::string> events;
    // The four handlers share one list, so the final comparison checks their order as well as that
    // each came exactly once.
    ad->OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    ad->OnAdImpressionRecorded = [&] { events.push_back("impression"); };
    ad->OnAdPaid = [&](AdValue v) { events.push_back("paid " + v.currencyCode + (v.value > 0 ? "+" : "0")); };
    ad->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    ad->Show();
    // No frame has run since Show, so the ad must count as spent from the call itself, not from
    // its closing.
    EXPECT_FALSE(ad->CanShowAd()) << "an ad is spent once shown";
    h.Seconds(2.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid USD+", "closed"}));
    EXPECT_FALSE(sdk->showing());
}

TEST_F(AdsFixture, LoadErrorsFromFillAndFailureSettings) {
    // No fill and a forced failure are told apart by code: fill 0 gives 3, while a full fill with
    // failLoad set gives 0.
    struct Case {
        float fill;
        bool failLoad;
        int code;
    };
    for (Case c : {Case{0.0f, false, 3}, Case{1.0f, true, 0}}) {
        sdk->settings.fillRate = c.fill;
        sdk->settings.failLoad = c.failLoad;
        std::optional<AdError> err;
        // LoadOne still expects its callback between 0.4 s and 0.6 s, so a failure has to take the
        // same latency as a success.
        EXPECT_FALSE(LoadOne(AdFormat::Interstitial, &err));
        ASSERT_TRUE(err);
        EXPECT_EQ(err->code, c.code);
        EXPECT_FALSE(err->ToString().empty());
    }
}

TEST_F(AdsFixture, RewardOnlyWhenWatchedToTheEnd) {
    for (bool watch : {true, false}) {
        // Either way the ad closes exactly once; the reward alone depends on this setting.
        sdk->settings.watchFull = watch;
        AdHandle ad = LoadOne(AdFormat::Rewarded);
        ASSERT_TRUE(ad);
        int rewards = 0, closes = 0;
        ad->OnAdFullScreenContentClosed = [&] { ++closes; };
        ad->Show([&](Reward) { ++rewards; });
        h.Seconds(6.0f);
        EXPECT_EQ(rewards, watch ? 1 : 0) << "watch " << watch;
        EXPECT_EQ(closes, 1);
    }
}

TEST_F(AdsFixture, FailureToShowReportsAnErrorAndShowsNothing) {
    // Affects showing and not loading: LoadOne still returns a handle that can be used.
    sdk->settings.failShow = true;
    AdHandle ad = LoadOne(AdFormat::Interstitial);
    std::optional<AdError> failed;
    ad->OnAdFullScreenContentFailed = [&](AdError e) { failed = e; };
    ad->Show();
    h.Frames(2);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(sdk->showing());
}

TEST_F(AdsFixture, CallbacksOfADestroyedOwnerAreDropped) {
    bool called = false;
    sdk->LoadInterstitial(*owner, "unit", {}, [&](AdHandle, std::optional<AdError>) { called = true; });
    int states = 0;
    sdk->SubscribeAppState(*owner, [&](AppState) { ++states; });
    // The load is still pending here and the subscription is live, so both have an owner that goes
    // away before they are answered.
    h.engine->activeScene()->Destroy(&owner->gameObject());
    // Sent before another frame runs, so the subscription has to be ignored in the very frame its
    // owner is destroyed.
    sdk->NotifyAppState(AppState::Foreground);
    // Twice the 0.5 s latency: a load callback that was not dropped would have arrived by now.
    h.Seconds(1.0f);
    EXPECT_FALSE(called);
    EXPECT_EQ(states, 0);
}

TEST_F(AdsFixture, InitialisationAnswersEveryCallerOnceItIsDone) {
    std::vector<long> doneAt;
    // Frame numbers, unlike a bare count, show that both waiting callers are answered in the same
    // frame.
    auto record = [&](InitializationStatus) { doneAt.push_back(h.engine->time.frameCount); };
    sdk->Initialize(*owner, record);
    sdk->Initialize(*owner, record);  // asked again while the first is still running
    h.Frames(3);
    EXPECT_TRUE(doneAt.empty()) << "nobody hears before the SDK is ready";
    h.Seconds(0.2f);
    ASSERT_EQ(doneAt.size(), 2u);
    EXPECT_EQ(doneAt[0], doneAt[1]);
    sdk->Initialize(*owner, record);  // once ready, a later call answers at the next frame
    h.Frames(1);
    EXPECT_EQ(doneAt.size(), 3u);
}

TEST_F(AdsFixture, GameTimeFrozenDoesNotStopTheNetwork) {
    // LoadOne brings its own timing checks, so the latency must still run 0.5 s while scaled game
    // time stands still.
    h.engine->time.timeScale = 0;
    EXPECT_TRUE(LoadOne(AdFormat::Interstitial));
}

// Joins the words with single spaces and no quoting: "ads" with {"fill", "0.25"} becomes "ads fill
// 0.25". An empty result means the command was accepted; otherwise it holds the refusal.
std::string RunCommand(Engine& e, const std::string& verb, const std::vector<std::string>& args) {
    std::string line = verb;
    for (const std::string& a : args) line += " " + a;
    return test::RunLine(e, line);
}

TEST_F(AdsFixture, RunnerCommandsSetTheNetworkAndTheAppState) {
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const NetworkSettings&)> holds;
    };
    // The cases run in order on the same settings, so "off" and "full" undo what an earlier case
    // switched. Both 0.25 and 2 are exact as floats, so == needs no tolerance.
    const std::vector<Case> cases = {
        {{"fill", "0.25"}, [](auto& s) { return s.fillRate == 0.25f; }},
        {{"latency", "2"}, [](auto& s) { return s.loadLatency == 2.0f; }},
        {{"fail-load", "on"}, [](auto& s) { return s.failLoad; }},
        {{"fail-load", "off"}, [](auto& s) { return !s.failLoad; }},
        {{"fail-show", "on"}, [](auto& s) { return s.failShow; }},
        {{"watch", "skip"}, [](auto& s) { return !s.watchFull; }},
        {{"watch", "full"}, [](auto& s) { return s.watchFull; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        EXPECT_EQ(RunCommand(*h.engine, "ads", c.args), "");
        EXPECT_TRUE(c.holds(sdk->settings));
    }
    const NetworkSettings before = sdk->settings;
    for (const auto& bad : std::vector<std::vector<std::string>>{{"fill", "lots"},
                                                                 {"fill", "7"},
                                                                 {"fill", "-1"},
                                                                 {"latency", "-1"},
                                                                 {"fail-show", "yes"},
                                                                 {"watch", "half"},
                                                                 {"speed", "1"},
                                                                 {"fill"}}) {
        SCOPED_TRACE(bad[0]);
        EXPECT_NE(RunCommand(*h.engine, "ads", bad), "");
    }
    // The accepted cases left the fill rate at 0.25, so "7" or "-1" would show here even if it
    // were clamped to 1 or 0.
    EXPECT_EQ(sdk->settings.fillRate, before.fillRate) << "a refused command changes nothing";

    std::vector<AppState> states;
    sdk->SubscribeAppState(*owner, [&](AppState s) { states.push_back(s); });
    EXPECT_EQ(RunCommand(*h.engine, "app", {"background"}), "");
    EXPECT_EQ(RunCommand(*h.engine, "app", {"foreground"}), "");
    EXPECT_NE(RunCommand(*h.engine, "app", {"sideways"}), "");
    h.Frames(1);
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

// A finger that closes the ad is the ad's to its end: its drag turns nothing once the ad has gone, while a
// finger put down after it plays as usual.
TEST_F(AdsFixture, AFingerOnTheAdClosesItAndIsTakenUntilItLifts) {
    // Keeps the ad up until something closes it, so its closing below can be put down to the
    // finger.
    sdk->settings.autoClose = false;
    AdHandle ad = LoadOne(AdFormat::Interstitial);
    ad->Show();
    h.Frames(1);
    ASSERT_TRUE(sdk->showing());
    Input& in = h.engine->input;
    // The same finger arrives both as a press and as a touch, and the ad has to take both from the
    // game.
    in.QueuePress({100, 100});
    in.QueueTouch({7, {100, 100}, Touch::Phase::Began});
    h.Frames(1);
    EXPECT_FALSE(sdk->showing());
    EXPECT_TRUE(in.presses().empty());
    EXPECT_TRUE(in.touches().empty());
    // Finger 7 is still down from closing the ad, so its move is withheld; finger 8 began after
    // the closing and gets through in the same frame.
    in.QueueTouch({7, {300, 100}, Touch::Phase::Moved});
    in.QueueTouch({8, {500, 100}, Touch::Phase::Began});
    h.Frames(1);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].id, 8);
    in.QueueTouch({7, {300, 100}, Touch::Phase::Ended});
    h.Frames(1);
    EXPECT_TRUE(in.touches().empty());
    // Id 7 again, but a new finger: the hold on the id must have ended with the lift.
    in.QueueTouch({7, {100, 100}, Touch::Phase::Began});
    h.Frames(1);
    EXPECT_EQ(in.touches().size(), 1u) << "the id is free again once it lifted";
}

}  // namespace
