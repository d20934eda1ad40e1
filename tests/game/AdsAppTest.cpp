#include <gtest/gtest.h>

#include <string>

#include "game/gameplay/GameManager.h"
#include "game/player/PlayerHandler.h"
#include "game/ui/InternetRequired.h"
#include "platform/adsdk/Ads.h"
#include "platform/device/AppEvents.h"
#include "platform/device/Device.h"
#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

namespace {

using eng::NetworkReachability;
using eng::ads::AdFormat;

// The shipped app from its launch, the way a player drives it: presses on what is on top, keys, the
// window losing and regaining focus, the device's route.
struct ShippedApp : ::testing::Test {
    explicit ShippedApp(bool premium = false) : h(Options(premium)) {}
    static eng::EngineOptions Options(bool premium) {
        eng::EngineOptions o;
        o.premiumEdition = premium;
        return o;
    }
    test::Harness h;
    eng::ads::AdsSdk& sdk() { return *h.engine->Get<eng::ads::AdsSdk>(); }
    int Scene() { return h.engine->activeScene() ? h.engine->activeScene()->buildIndex() : -1; }
    float timeScale() { return h.engine->time.timeScale; }
    float Alpha(const std::string& panel) { return h.Get<eng::Panel>(panel)->alpha; }
    void Net(NetworkReachability r) { h.engine->Get<eng::Device>()->SetReachability(r); }

    // Runs frames until `done` holds; false after `seconds`.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) h.Frames(1);
        return done();
    }
    bool Covered() { return sdk().showing() != nullptr; }
    // A press at the control's centre: it must be what a finger would hit there, with no ad covering it.
    bool Usable(const std::string& name) {
        eng::GameObject* o = h.Find(name);
        if (!o || Covered() || !eng::UISystem::Reachable(*o)) return false;
        const eng::Vec2 at = o->GetComponent<eng::UIRect>()->ScreenRect().Center();
        return h.engine->Get<eng::UISystem>()->HitTest(at) == o;
    }
    void Click(const std::string& name) {
        ASSERT_TRUE(RunUntil([&] { return Usable(name); }, 1.0f)) << name << " cannot be pressed";
        h.engine->input.QueuePress(h.Get<eng::UIRect>(name)->ScreenRect().Center());
        h.Frames(1);
    }
    void Key(eng::Key k) {
        h.engine->input.QueueKeyDown(k);
        h.Frames(1);
        h.engine->input.QueueKeyUp(k);
        h.Frames(1);
    }
    void AwayAndBack() {
        auto* app = h.engine->Get<eng::AppEvents>();
        app->Notify(eng::AppEvent::FocusLost);
        h.Frames(30);
        app->Notify(eng::AppEvent::FocusGained);
    }
    // What the player needs to play: the HUD with its stick on top and game time running.
    void ExpectHudUsable() {
        EXPECT_EQ(Alpha("HUD/Gameplay"), 1.0f);
        EXPECT_TRUE(Usable("HUD/Gameplay/MoveStick")) << "the stick is gone or covered";
        EXPECT_TRUE(Usable("HUD/Gameplay/PauseButton"));
        EXPECT_EQ(timeScale(), 1.0f);
    }

    void Launch() {
        ASSERT_TRUE(h.engine->LoadScene(0));
        ASSERT_TRUE(RunUntil([&] { return Scene() == 1; }, 1.0f));
        // The app-open ad of the launch, where there is one, comes and goes over the menu.
        ASSERT_TRUE(RunUntil([&] { return Usable("PlayButton"); }, 5.0f));
    }
    void Play() {
        Click("PlayButton");
        Click("StartButton");
        ASSERT_TRUE(RunUntil([&] { return Scene() == 2; }, 2.0f));
        ASSERT_TRUE(RunUntil([&] { return h.Get<GameManager>("GameManager")->gameStarted; }, 12.0f));
    }
    void BackToMenu() {
        Key(eng::Key::Escape);
        Click("HUD/Settings/MainMenuButton");
        ASSERT_TRUE(RunUntil([&] { return Scene() == 1 && Usable("PlayButton"); }, 3.0f));
    }
};

struct ShippedPremium : ShippedApp {
    ShippedPremium() : ShippedApp(true) {}
};

// However the tip's ad ends, the player lands where a press leads on: the tip, or the offer again with
// its own way back to the game.
TEST_F(ShippedApp, TipAdEndsOnTheTipOrBackOnTheOffer) {
    enum class End { Watched, Skipped, FailedToOpen };
    Launch();
    Play();
    for (End end : {End::Watched, End::Skipped, End::FailedToOpen}) {
        SCOPED_TRACE(static_cast<int>(end));
        sdk().settings.watchFull = end != End::Skipped;
        sdk().settings.failShow = end == End::FailedToOpen;
        ASSERT_TRUE(RunUntil([&] { return !Covered(); }, 8.0f));
        h.Seconds(1.0f);  // the next tip ad has loaded
        Click("HUD/Gameplay/TipsButton");
        Click("HUD/RewardedTip/VentTip");
        if (end != End::FailedToOpen) {
            EXPECT_TRUE(Covered());
            EXPECT_EQ(timeScale(), 0.0f);
        }
        ASSERT_TRUE(RunUntil([&] { return !Covered(); }, 8.0f));
        h.Frames(2);
        EXPECT_EQ(timeScale(), 0.0f) << "a panel is up";
        EXPECT_EQ(Alpha("HUD/Gameplay"), 0.0f);
        if (end == End::Watched) {
            EXPECT_EQ(Alpha("HUD/Tips"), 1.0f);
            Click("HUD/Tips/CloseButton");
        } else {
            EXPECT_EQ(Alpha("HUD/Tips"), 0.0f) << "no tip without the reward";
            Click("HUD/RewardedTip/CloseButton");
        }
        ExpectHudUsable();
        EXPECT_EQ(Alpha("HUD/RewardedTip"), 0.0f);
    }
}

// The tip offer opens and closes by key and by button alike, and always gives the HUD back.
TEST_F(ShippedApp, TipOfferOpensAndClosesByKeyAndButtonAlike) {
    Launch();
    Play();
    struct Case {
        bool openByKey, closeByKey;
    };
    for (Case c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "open by key " << c.openByKey << ", close by key " << c.closeByKey);
        if (c.openByKey)
            Key(eng::Key::F1);
        else
            Click("HUD/Gameplay/TipsButton");
        EXPECT_EQ(Alpha("HUD/RewardedTip"), 1.0f);
        EXPECT_EQ(Alpha("HUD/Gameplay"), 0.0f);
        EXPECT_EQ(timeScale(), 0.0f);
        if (c.closeByKey)
            Key(eng::Key::F1);
        else
            Click("HUD/RewardedTip/CloseButton");
        EXPECT_EQ(Alpha("HUD/RewardedTip"), 0.0f);
        ExpectHudUsable();
    }
}

// The extra-hides ad covers a frozen game and gives it back as it found it, however it ends.
TEST_F(ShippedApp, HideAdFreezesTheGameWhileItCovers) {
    Launch();
    Play();
    auto* player = h.Get<PlayerHandler>("Player");
    player->HideCount = 0;
    player->UpdateHideCount();
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "watched" : "skipped");
        sdk().settings.watchFull = watch;
        ASSERT_TRUE(RunUntil([&] { return !Covered(); }, 8.0f));
        h.Seconds(1.0f);
        Click("HUD/Gameplay/NoHideButton");
        ASSERT_TRUE(Covered());
        const double gameTime = h.engine->time.time;
        h.Seconds(0.5f);
        EXPECT_EQ(timeScale(), 0.0f);
        EXPECT_EQ(h.engine->time.time, gameTime) << "the killer could act behind the ad";
        ASSERT_TRUE(RunUntil([&] { return !Covered(); }, 8.0f));
        ExpectHudUsable();
        EXPECT_EQ(player->HideCount, watch ? 5 : 0);
        player->HideCount = 0;
        player->UpdateHideCount();
    }
}

// The gate gives back only the freeze it took: a pause taken under its blocker stays when the route
// returns, and closing the pause under the blocker does not run the game behind it.
TEST_F(ShippedApp, GateLeavesThePauseTheyFoundOrMade) {
    Launch();
    Play();
    Net(NetworkReachability::NotReachable);
    ASSERT_TRUE(RunUntil([&] { return h.Find("InternetGate/ScreenBlock")->activeSelf(); }, 3.0f));
    EXPECT_EQ(timeScale(), 0.0f);
    Key(eng::Key::Escape);
    ASSERT_EQ(Alpha("HUD/Settings"), 1.0f);
    Key(eng::Key::Escape);
    EXPECT_EQ(Alpha("HUD/Settings"), 0.0f);
    EXPECT_EQ(timeScale(), 0.0f) << "the game ran behind the blocker";
    Key(eng::Key::Escape);
    Net(NetworkReachability::LocalNetwork);
    ASSERT_TRUE(RunUntil([&] { return !h.Find("InternetGate/ScreenBlock")->activeSelf(); }, 3.0f));
    h.Frames(2);
    EXPECT_EQ(Alpha("HUD/Settings"), 1.0f);
    EXPECT_EQ(timeScale(), 0.0f) << "the game ran behind the pause panel";
    Click("HUD/Settings/ResumeButton");
    ExpectHudUsable();
}

// Every return to the menu passes through the loading scene and its gate; one gate survives.
TEST_F(ShippedApp, OneGateOverManyReturnsToTheMenu) {
    Launch();
    for (int i = 0; i < 3; ++i) {
        Play();
        BackToMenu();
    }
    int gates = 0;
    for (eng::GameObject* o : h.engine->persistentScene().Objects())
        if (o->GetComponent<InternetRequired>()) ++gates;
    EXPECT_EQ(gates, 1);
    h.logs->Clear();
    h.Seconds(5.0f);
    EXPECT_EQ(h.logs->Count("Internet Connected!"), 2) << "one check every 2.5 s";
}

// The app-open ad is asked for at launch and shown as soon as it has loaded, and after every return to
// the app, in the menu and in a game, which it freezes and gives back where the player was.
// A player quicker than the launch's ad: it does not come up over the play settings' Start or the house once
// they have pressed something; it waits loaded for the next return to the app.
TEST_F(ShippedApp, TheLaunchsAppOpenAdLeavesAPlayerWhoHasBegun) {
    ASSERT_TRUE(h.engine->LoadScene(0));
    sdk().settings.loadLatency = 3.0f;  // a slow network: the player is quicker
    ASSERT_TRUE(RunUntil([&] { return Usable("PlayButton"); }, 1.0f));
    Play();
    ASSERT_TRUE(RunUntil([&] { return h.logs->Count("App open ad loaded") > 0; }, 5.0f));
    h.Frames(30);
    EXPECT_FALSE(Covered()) << "the launch's ad came up over the game";
    EXPECT_EQ(h.logs->Count("Showing app open ad."), 0);
    ExpectHudUsable();
    AwayAndBack();
    ASSERT_TRUE(RunUntil([&] { return Covered(); }, 1.0f)) << "the ad kept for the next return";
    EXPECT_EQ(sdk().showing()->format(), AdFormat::AppOpen);
}

TEST_F(ShippedApp, AppOpenAdAtLaunchAndOnEveryReturn) {
    ASSERT_TRUE(h.engine->LoadScene(0));
    ASSERT_TRUE(RunUntil([&] { return Covered(); }, 2.0f)) << "no app-open ad at launch";
    EXPECT_EQ(sdk().showing()->format(), AdFormat::AppOpen);
    EXPECT_EQ(Scene(), 1);
    EXPECT_EQ(timeScale(), 0.0f);
    ASSERT_TRUE(RunUntil([&] { return Usable("PlayButton"); }, 5.0f));
    EXPECT_EQ(timeScale(), 1.0f);

    for (bool inGame : {false, true}) {
        SCOPED_TRACE(inGame ? "in a game" : "in the menu");
        if (inGame) Play();
        h.Seconds(1.0f);  // the next app-open ad has loaded
        AwayAndBack();
        ASSERT_TRUE(RunUntil([&] { return Covered(); }, 1.0f));
        EXPECT_EQ(sdk().showing()->format(), AdFormat::AppOpen);
        EXPECT_EQ(timeScale(), 0.0f);
        ASSERT_TRUE(RunUntil([&] { return !Covered(); }, 5.0f));
        h.Frames(2);
        EXPECT_EQ(Scene(), inGame ? 2 : 1) << "closing the ad keeps the player where they were";
        if (inGame)
            ExpectHudUsable();
        else
            EXPECT_TRUE(Usable("PlayButton"));
    }
}

TEST_F(ShippedPremium, NoAppOpenAdAnywhere) {
    Launch();
    AwayAndBack();
    h.Seconds(1.0f);
    Play();
    AwayAndBack();
    h.Seconds(3.0f);
    BackToMenu();
    AwayAndBack();
    h.Seconds(3.0f);
    EXPECT_FALSE(h.logs->Contains("pp open ad"));
    EXPECT_FALSE(h.logs->Contains("App State changed"));
    for (const auto& r : sdk().requests()) EXPECT_NE(r.format, AdFormat::AppOpen);
}

}  // namespace
