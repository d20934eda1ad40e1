/*
 * Drives the connectivity gate by switching the simulated device's reachability and letting time
 * pass, then reads the results from the log, the time scale, the master volume and the Block
 * child. Log counts stand for the number of checks made: one in the first frame, then one every
 * 2.5 s. Start loads the menu scene and runs that first frame, so a test that wants to begin
 * offline calls Net before it. The gate moves to the persistent scene on a load, except in the
 * premium edition, where it stays idle and goes with its scene.
 */
#include <gtest/gtest.h>

#include "game/ui/InternetRequired.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Device.h"
#include "support/TestSupport.h"

namespace {

using eng::NetworkReachability;

constexpr const char* kOnline = "Internet Connected!";
constexpr const char* kOffline = "Error. Check internet connection!";
constexpr const char* kOtherScene = R"({"name": "other", "objects": [{"name": "Thing"}]})";

struct Gate : ::testing::Test {
    // The edition is an engine option and the harness builds its engine at construction, so it is
    // chosen here, through a static helper that needs no finished fixture.
    explicit Gate(bool premium = false) : h(Options(premium)) {}
    static eng::EngineOptions Options(bool premium) {
        eng::EngineOptions o;
        o.premiumEdition = premium;
        return o;
    }
    test::Harness h;
    void Net(NetworkReachability r) { h.engine->Get<eng::Device>()->SetReachability(r); }
    float volume() { return h.engine->Get<eng::AudioSystem>()->masterVolume; }
    float timeScale() { return h.engine->time.timeScale; }
    bool blockShown() { return h.Find("Gate/Block")->activeSelf(); }
    void Start() {
        ASSERT_EQ(h.LoadFixture("menu_gate.json", 0), "");
        h.Frames(1);
    }
};

TEST_F(Gate, OfflineAtStartBlocksInTheFirstFrame) {
    Net(NetworkReachability::NotReachable);
    Start();
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(volume(), 0.0f);
    EXPECT_TRUE(blockShown());
    EXPECT_EQ(h.logs->Count(kOffline), 1);
    EXPECT_TRUE(h.Get<InternetRequired>("Gate")->blocked());
}

TEST_F(Gate, OnlineEveryCheckResumesAndUnmutes) {
    for (auto route : {NetworkReachability::LocalNetwork, NetworkReachability::CarrierData}) {
        h.logs->Clear();
        Net(route);
        Start();
        EXPECT_EQ(h.logs->Count(kOnline), 1);
        // A volume no check would leave behind: finding 1 afterwards shows that the repeated check
        // sets it, not just the first one.
        h.engine->Get<eng::AudioSystem>()->masterVolume = 0.3f;
        // Slightly more than one interval, so the check due at 2.5 s has surely run; the next 2.5
        // s then end at 5.05 s, just past the third check.
        h.Seconds(2.55f);
        EXPECT_EQ(h.logs->Count(kOnline), 2);
        EXPECT_EQ(volume(), 1.0f);
        EXPECT_FALSE(blockShown());
        h.Seconds(2.5f);
        EXPECT_EQ(h.logs->Count(kOnline), 3);
        // The gate outlives its scene, so it is destroyed by hand; otherwise the next round's gate
        // would be a second one and would retire.
        h.engine->persistentScene().Destroy(h.Find("Gate"));
        h.Frames(1);
    }
}

TEST_F(Gate, TheBlockLiftsWithinOneIntervalOfTheRouteComingBack) {
    Net(NetworkReachability::NotReachable);
    Start();
    // Checks fall at about 0, 2.5, 5 and 7.5 s, which gives the four offline lines. The one at 10
    // s is the first to see the new route, within the 2.5 s run that follows.
    h.Seconds(9);
    EXPECT_TRUE(blockShown());
    EXPECT_EQ(h.logs->Count(kOffline), 4) << "checks go on in real time while the block holds the game";
    EXPECT_EQ(h.logs->Count(kOnline), 0);
    Net(NetworkReachability::LocalNetwork);
    h.Seconds(2.5f);
    EXPECT_FALSE(blockShown());
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(volume(), 1.0f);
    EXPECT_EQ(h.logs->Count(kOnline), 1);
    // Back on the game-time rhythm: one check every 2.5 s, not two.
    h.logs->Clear();
    h.Seconds(10);
    EXPECT_EQ(h.logs->Count(kOnline), 4);
}

TEST_F(Gate, AGameFrozenByAPanelIsNotChecked) {
    Start();
    // The freeze comes from the test, not from the gate, so the gate has no block to lift and its
    // game-time wait stands still.
    h.engine->time.timeScale = 0;
    Net(NetworkReachability::NotReachable);
    h.logs->Clear();
    h.Seconds(10);
    EXPECT_EQ(h.logs->Count(kOffline) + h.logs->Count(kOnline), 0);
    EXPECT_FALSE(blockShown());
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(Gate, SurvivesSceneLoadsAndALaterGateRetires) {
    Start();
    ASSERT_EQ(h.Load(kOtherScene, 1), "");
    h.Frames(1);
    ASSERT_NE(h.Find("Gate"), nullptr);
    EXPECT_EQ(&h.Find("Gate")->scene(), &h.engine->persistentScene());
    Net(NetworkReachability::NotReachable);
    h.Seconds(2.5f);
    EXPECT_TRUE(blockShown()) << "the blocker lives inside the surviving gate";
    Net(NetworkReachability::LocalNetwork);
    h.Seconds(2.5f);
    // Brings a second gate into play beside the surviving one. Two working gates would log four
    // lines in the last 5 s instead of two.
    ASSERT_EQ(h.LoadFixture("menu_gate.json", 0), "");
    h.Frames(1);
    EXPECT_EQ(h.engine->persistentScene().Roots().size(), 1u) << "one gate does all that two would";
    EXPECT_EQ(h.Find("Gate"), h.engine->persistentScene().Roots()[0]);
    h.logs->Clear();
    h.Seconds(5.0f);
    EXPECT_EQ(h.logs->Count(kOnline), 2);
}

struct PremiumGate : Gate {
    PremiumGate() : Gate(true) {}
};

TEST_F(PremiumGate, DoesNothingAtAll) {
    Net(NetworkReachability::NotReachable);
    Start();
    h.Seconds(5);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(blockShown());
    EXPECT_EQ(h.logs->Count(kOffline), 0);
    ASSERT_EQ(h.Load(kOtherScene, 1), "");
    EXPECT_EQ(h.Find("Gate"), nullptr) << "the premium gate does not survive the load";
}

TEST(InternetRequired, SceneFlagAloneMakesThePremiumGate) {
    test::Harness h;
    h.engine->Get<eng::Device>()->SetReachability(NetworkReachability::NotReachable);
    // The engine is built with default options here, so the component's own flag is what turns the
    // gate off.
    ASSERT_EQ(h.Load(R"({"name": "g", "objects": [{"name": "Gate", "components": [
        {"type": "InternetRequired", "isPremiumEdition": true}]}]})"),
              "");
    h.Seconds(3);
    EXPECT_EQ(h.engine->time.timeScale, 1.0f);
    EXPECT_FALSE(h.logs->Contains(kOffline));
}

}  // namespace
