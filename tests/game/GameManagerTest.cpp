#include <gtest/gtest.h>

#include <vector>

#include "GameplayFixture.h"
#include "game/gameplay/GameDifficultyManager.h"
#include "game/gameplay/GameManager.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/ai/KillerAgent.h"
#include "platform/camera/RetroEffect.h"
#include "platform/firstperson/CameraLook.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/localization/LocalizedText.h"
#include "platform/physics/CharacterController.h"
#include "platform/uikit/UI.h"

namespace {

using gameplay_test::GameplayScene;
using W = GameManager::walkCondition;

struct OpeningFade : GameplayScene {
    // Frozen means that the body, the view, the walking speed and the HUD are all off; the
    // movement component itself is not part of the check.
    void ExpectFrozen() {
        EXPECT_FALSE(get<eng::CharacterController>("Player").enabled());
        EXPECT_FALSE(get<eng::CameraLook>("Player").enabled());
        EXPECT_FLOAT_EQ(get<eng::FirstPersonController>("Player").walkSpeed, 0.0f);
        EXPECT_FLOAT_EQ(get<eng::Panel>("Gameplay").alpha, 0.0f);
    }
};

TEST_F(OpeningFade, StepsDownEveryQuarterSecondThenTipThenControlNextFrame) {
    struct Case {
        const char* what;
        std::optional<int> tips;
        bool tipShown;
    };
    // Just the stored value 1 turns tips on: an absent setting and a 2 both behave like 0.
    const Case cases[] = {{"tips on", 1, true},
                          {"tips off", 0, false},
                          {"tips absent", std::nullopt, false},
                          {"tips 2", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Load(2, c.tips);
        // Looked up again in each round, because the components belong to the scene that was just
        // loaded.
        auto& fade = get<eng::RetroEffect>("PlayerCamera");
        auto& tipEntry = get<eng::LocalizedText>("NormalTip").entry;
        h.Frames(1);
        EXPECT_EQ(fade.subtractFade, 25);
        ExpectFrozen();

        std::vector<double> stepTimes;
        int last = fade.subtractFade;
        // The fade takes about 6.25 s, so the 10 s limit ends the loop if the darkness stops
        // falling, and the step count below then fails.
        while (fade.subtractFade > 0 && h.engine->time.time < 10) {
            h.Frames(1);
            ASSERT_GE(fade.subtractFade, last - 1) << "never more than one step at a time";
            // Records the time of a frame in which the darkness changed; frames between two steps
            // leave no entry.
            if (fade.subtractFade != last) stepTimes.push_back(h.engine->time.time);
            last = fade.subtractFade;
            if (fade.subtractFade > 0) {
                EXPECT_EQ(tipEntry, "");
                ExpectFrozen();
            }
        }
        ASSERT_EQ(stepTimes.size(), 25u);
        // A step can happen only on a frame, so the spacing may be off by up to one and a half
        // frames at 60 per second, or 0.025 s.
        for (size_t i = 1; i < stepTimes.size(); ++i)
            EXPECT_NEAR(stepTimes[i] - stepTimes[i - 1], 0.25, 1.5 / 60);
        // 25 steps of 0.25 s make 6.25 s.
        EXPECT_NEAR(stepTimes.back(), 6.25, 0.2);

        // The frame the darkness reaches 0 asks for tip 0; control comes one frame later.
        EXPECT_EQ(tipEntry, c.tipShown ? "Tip_Normal_0" : "");
        EXPECT_FALSE(manager().gameStarted);
        ExpectFrozen();
        // Exactly one more frame, which proves that the handover neither shares the frame of the
        // last step nor comes later than the next.
        h.Frames(1);
        EXPECT_TRUE(manager().gameStarted);
        EXPECT_TRUE(get<eng::CharacterController>("Player").enabled());
        EXPECT_TRUE(get<eng::CameraLook>("Player").enabled());
        EXPECT_FLOAT_EQ(get<eng::FirstPersonController>("Player").walkSpeed, 2.0f);
        EXPECT_FLOAT_EQ(get<eng::Panel>("Gameplay").alpha, 1.0f);
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        // One application per step, so the effect is not reapplied in the frames between steps.
        EXPECT_EQ(fade.applyCount(), 25);
    }
}

TEST_F(OpeningFade, FrozenGamePausesTheFade) {
    Load();
    // About one second in, so the fade is partly done and there is darkness left to lose.
    h.Frames(60);
    const int before = get<eng::RetroEffect>("PlayerCamera").subtractFade;
    h.engine->time.timeScale = 0;
    // With the clock running, three seconds would take off 12 steps.
    h.Seconds(3);
    EXPECT_EQ(get<eng::RetroEffect>("PlayerCamera").subtractFade, before);
    EXPECT_FALSE(manager().gameStarted);
}

TEST_F(OpeningFade, DarknessPushedBelowZeroStillHandsOverControl) {
    Load();
    h.Frames(1);
    // A value that never equals 0 on its way down, so the handover has to test for zero or less.
    // One second is enough to show it, against 6.25 s for a full fade.
    get<eng::RetroEffect>("PlayerCamera").subtractFade = -3;
    h.Seconds(1);
    EXPECT_TRUE(manager().gameStarted);
}

TEST_F(OpeningFade, ReleaseObjectsWaitOnTheDefaultLayer) {
    Load();
    EXPECT_EQ(h.Find("ReleaseBox")->layer(), 7) << "the scene places them on the interactable layer";
    // The manager moves them off layer 7 in its first frame; ReleaseKiller later puts them back
    // there.
    h.Frames(1);
    EXPECT_EQ(h.Find("ReleaseBox")->layer(), 0);
}

struct WalkConditions : GameplayScene {};

TEST_F(WalkConditions, EachConditionSetsItsColumns) {
    struct Expect {
        W walk;
        float speed;
        eng::Vec3 bob;
        float height;
        bool collider, look;
    };
    const eng::Vec3 zero(0.0f), normalBob(0.1f, -0.1f, 0.1f);
    // Each row starts from a player in Normal with the camera look off, so "re-enabled" and "disabled" show.
    const Expect rows[] = {
        {W::Normal, 2.0f, normalBob, 1.9f, true, true},
        {W::Stop, 0.0f, zero, 0.0f, false, true},
        {W::Hurt, 1.2f, normalBob, 1.9f, true, true},
        {W::NoLookAndStop, 0.0f, zero, 1.9f, false, false},
    };
    Load();
    RunUntilStarted();
    auto& move = get<eng::FirstPersonController>("Player");
    auto& body = get<eng::CharacterController>("Player");
    auto& look = get<eng::CameraLook>("Player");
    for (const Expect& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.walk));
        // Each row starts from Normal because a condition may leave a column alone: Hurt does not
        // set the bob, so it would otherwise show the zero left by Stop.
        manager().ChangeWalkSpeed(W::Normal);
        look.SetEnabled(false);
        manager().ChangeWalkSpeed(r.walk);
        EXPECT_FLOAT_EQ(move.walkSpeed, r.speed);
        EXPECT_FLOAT_EQ(move.runSpeed, r.speed);
        EXPECT_EQ(move.walkBobRange, r.bob);
        EXPECT_FLOAT_EQ(body.height, r.height);
        EXPECT_EQ(body.enabled(), r.collider);
        EXPECT_EQ(look.enabled(), r.look);
        // Stopping is done through a speed of 0 and the body collider, which sets this apart from
        // ChangePlayerInputStatus.
        EXPECT_TRUE(move.enabled()) << "no condition switches the movement controller itself";
    }
}

TEST_F(WalkConditions, HurtKeepsTheBobOfThePreviousConditionAndUnknownValuesChangeNothing) {
    Load();
    RunUntilStarted();
    auto& move = get<eng::FirstPersonController>("Player");
    // Stop sets the bob to zero, and Hurt restores the walking speed but not the bob, so the view
    // does not sway while the player limps on from a stop.
    manager().ChangeWalkSpeed(W::Stop);
    manager().ChangeWalkSpeed(W::Hurt);
    EXPECT_EQ(move.walkBobRange, eng::Vec3(0.0f));

    manager().ChangeWalkSpeed(W::Normal);
    // 7 matches no condition, so the call logs a warning and the settings from Normal stay in
    // force.
    manager().ChangeWalkSpeed(static_cast<W>(7));
    EXPECT_FLOAT_EQ(move.walkSpeed, 2.0f);
    EXPECT_TRUE(get<eng::CharacterController>("Player").enabled());
    EXPECT_TRUE(h.logs->Contains(eng::LogLevel::Warning, "Case out of reach!"));
}

// Unlike the walk conditions, this switch also turns the movement controller itself off and on.
TEST_F(WalkConditions, PlayerInputSwitchesAllThreeTogether) {
    Load();
    RunUntilStarted();
    manager().ChangePlayerInputStatus(false);
    EXPECT_FALSE(get<eng::FirstPersonController>("Player").enabled());
    EXPECT_FALSE(get<eng::CharacterController>("Player").enabled());
    EXPECT_FALSE(get<eng::CameraLook>("Player").enabled());
    manager().ChangePlayerInputStatus(true);
    EXPECT_TRUE(get<eng::FirstPersonController>("Player").enabled());
    EXPECT_TRUE(get<eng::CharacterController>("Player").enabled());
    EXPECT_TRUE(get<eng::CameraLook>("Player").enabled());
}

struct Hiding : GameplayScene {};

TEST_F(Hiding, HideAndLeaveWithAndWithoutACarriedItem) {
    struct Case {
        const char* what;
        int difficulty;
        bool carrying;
        const char* tagAfter;
    };
    // In ghost mode the player stays Untagged after leaving, while at level 2 the Player tag comes
    // back.
    const Case cases[] = {{"empty hand", 2, false, "Player"},
                          {"carrying", 2, true, "Player"},
                          {"ghost mode", 0, false, "Untagged"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Load(c.difficulty);
        RunUntilStarted();
        auto& move = get<eng::FirstPersonController>("Player");
        // Setting the flag is enough here, since the drop button follows the flag and needs no
        // real item in hand.
        if (c.carrying) get<PlayerItemHandler>("Player").isItemInHand = true;
        // The crouch request, the crouched sprite and the disabled view are all set the wrong way
        // round on purpose, so the checks below prove that ToggleHide resets them.
        move.crouchRequested = true;
        get<eng::Image>("CrouchButton").sprite.name = "crouch_down";
        get<eng::CameraLook>("Player").SetEnabled(false);

        // The first call hides the player and the second one brings the player out.
        manager().ToggleHide();
        EXPECT_FALSE(get<eng::CharacterController>("Player").enabled());
        EXPECT_FALSE(move.enabled());
        EXPECT_FALSE(move.crouchRequested);
        EXPECT_TRUE(get<eng::CameraLook>("Player").enabled()) << "a hidden player can still turn the view";
        EXPECT_FALSE(h.Find("CrouchButton")->activeSelf());
        EXPECT_FALSE(h.Find("DropButton")->activeSelf());
        EXPECT_EQ(h.Find("Player")->tag(), "Untagged");

        manager().ToggleHide();
        EXPECT_TRUE(get<eng::CharacterController>("Player").enabled());
        EXPECT_TRUE(move.enabled());
        EXPECT_FLOAT_EQ(move.walkSpeed, 2.0f);
        EXPECT_TRUE(h.Find("CrouchButton")->activeSelf());
        EXPECT_EQ(get<eng::Image>("CrouchButton").sprite.name, "crouch_standing");
        // The drop button returns only if something is carried, whereas the crouch button returns
        // in every case.
        EXPECT_EQ(h.Find("DropButton")->activeSelf(), c.carrying);
        EXPECT_EQ(h.Find("Player")->tag(), c.tagAfter);
    }
}

TEST_F(Hiding, StartPhaseFreezesThenFreesWithTheKillersTag) {
    for (int difficulty : {2, 0}) {
        SCOPED_TRACE(difficulty);
        Fresh();
        Load(difficulty);
        RunUntilStarted();
        // Removed beforehand so that a Player tag at the end can only come from the second call.
        h.Find("Player")->SetTag("Untagged");
        // The first call freezes the player and leaves the tag alone; the second frees the player
        // and sets the tag according to the level.
        manager().GameStartPhase();
        EXPECT_FALSE(get<eng::CharacterController>("Player").enabled());
        EXPECT_FALSE(get<eng::CameraLook>("Player").enabled());
        EXPECT_EQ(h.Find("Player")->tag(), "Untagged");
        manager().GameStartPhase();
        EXPECT_TRUE(get<eng::CharacterController>("Player").enabled());
        EXPECT_TRUE(get<eng::CameraLook>("Player").enabled());
        EXPECT_EQ(h.Find("Player")->tag(), difficulty == 0 ? "Untagged" : "Player");
    }
}

struct Killer : GameplayScene {};

// The three calls follow the order of the game: release shows the killer standing still,
// activation makes it roam, and game over hides it and shows the ending killer in its place.
TEST_F(Killer, ReleaseActivateAndSwapForTheEndingKiller) {
    Load();
    RunUntilStarted();
    EXPECT_FALSE(h.Find("Killer")->activeSelf());
    manager().ReleaseKiller();
    EXPECT_TRUE(h.Find("Killer")->activeSelf());
    EXPECT_TRUE(manager().KillerRelease);
    // Back on layer 7, the interactable layer, from the default layer where they waited since the
    // first frame.
    EXPECT_EQ(h.Find("ReleaseBox")->layer(), 7);

    auto& agent = get<eng::KillerAgent>("Killer");
    EXPECT_EQ(agent.wanderMode, eng::WanderMode::Stay);
    manager().ActivateKiller();
    EXPECT_EQ(agent.wanderMode, eng::WanderMode::DynamicWandering);

    manager().GameOver();
    EXPECT_FALSE(h.Find("Killer")->activeSelf());
    EXPECT_TRUE(h.Find("EndingKiller")->activeSelf());
    EXPECT_TRUE(manager().KillerRelease) << "never cleared";
}

TEST_F(Killer, ReleaseWithAnEmptyListStillShowsTheKiller) {
    Load();
    // Emptied before the first frame, so both the start-up pass over the list and the release
    // itself meet an empty list.
    manager().gameObjectsForRelease.clear();
    RunUntilStarted();
    manager().ReleaseKiller();
    EXPECT_TRUE(h.Find("Killer")->activeSelf());
}

// Uses a plain TEST with its own harness, because the edition is an engine option that is passed
// in when the harness is built.
TEST(GameStartAd, AskedForOnceAtStartOutsidePremium) {
    for (bool premium : {false, true}) {
        SCOPED_TRACE(premium);
        eng::EngineOptions o;
        o.premiumEdition = premium;
        test::Harness h(o);
        // The scene must load without an error message, or the count below would say nothing about
        // the edition.
        ASSERT_EQ(h.LoadFixture("game_spine.json"), "");
        h.Frames(1);
        // Nothing has loaded yet in the first frame, so the unit reports it has no ad: that is the request.
        EXPECT_EQ(h.logs->Count("Interstitial ad is not ready yet."), premium ? 0 : 1);
    }
}

}  // namespace
