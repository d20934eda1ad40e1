/*
 * Drives the shipped house by scripted player input and by direct calls on its components, then
 * reads the HUD labels back as the player would see them. The tests set up a situation with Play,
 * Carry or an Interact call, let at least one frame pass so the HUD can catch up, and compare the
 * visible text. Expected texts are exact, in English or Spanish, so changing the wording or the
 * scene's object paths breaks them. State builds up within a test, so the order of its steps
 * matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameplayFixture.h"
#include "game/gameplay/GameManager.h"
#include "game/interactables/Fireplace.h"
#include "game/interactables/HidingSpot.h"
#include "game/interactables/LockKeySlot.h"
#include "game/interactables/LockSystemWithKey.h"
#include "game/interactables/Paper.h"
#include "game/interactables/Screw.h"
#include "game/interactables/Valve.h"
#include "game/interactables/WirelessDoorPanel.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerHandler.h"
#include "game/player/WaitingLock.h"
#include "game/ui/GameSettingsHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/localization/Localization.h"
#include "platform/localization/LocalizedText.h"

namespace {

using gameplay_test::ShippedHouseByScript;

// The words of the shipped house's HUD, as its scene wires them.
struct HudWords : ShippedHouseByScript {
    /// What the label says on the screen now: "" while it is hidden.
    std::string shown(const std::string& path) {
        eng::GameObject* o = h.Find(path);
        // A wrong path is recorded as a failure here without stopping the helper, so the lines
        // below still have to cope with a null object.
        EXPECT_NE(o, nullptr) << path;
        auto* label = o ? o->GetComponent<eng::Label>() : nullptr;
        // The check covers the parents too, so a label inside a closed panel reads as "" even
        // though its own text is still set.
        return label && o->activeInHierarchy() ? label->text : "";
    }
    std::string target() { return shown("HUD/Gameplay/Names/TargetName"); }
    std::string notice() { return shown("HUD/Gameplay/Names/Notice"); }
    std::string held() { return shown("HUD/Gameplay/Names/HeldItem/Name"); }
    void Carry(const std::string& item) {
        get<PickableObjects>(item).Interact();
        // The HUD is read only after a frame has run with the new item in hand.
        h.Frames(1);
    }
    // The return type stays void because ASSERT_TRUE returns from the function with no value.
    void Language(const char* code) { ASSERT_TRUE(h.engine->Get<eng::Localization>()->SetLanguage(code)); }
};

TEST_F(HudWords, TheTargetUnderTheCrosshairIsNamedInThePlayersLanguage) {
    const struct {
        const char* lang;
        const char* aim;  // what the view is turned to from where the player wakes
        const char* name;
    } cases[] = {
        {"en", "House/Key", "Storage key"},
        {"en", "House/Screwdriver", "Screwdriver"},
        {"en", "House/StorageDoor/Handle", "Storage door"},
        {"en", "House/Kitchen/Table", ""},  // far off behind walls: nothing is the target
        {"es", "House/Key", "Llave del trastero"},
        {"es", "House/StorageDoor/Handle", "Puerta del trastero"},
    };
    // Each row sets its language, and the last leaves Spanish on, which the check after the loop
    // relies on.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.aim);
        Language(c.lang);
        Play(std::string("aim ") + c.aim + "\nframes 1");
        EXPECT_EQ(target(), c.name);
    }
    // A note being read has the screen to itself.
    Play("aim House/Key\nframes 1");
    // Proves the name is showing just before the note opens, so the empty label afterwards is the
    // note's doing.
    EXPECT_EQ(target(), "Llave del trastero");
    get<Paper>("House/Hall/HallNote").Interact();
    h.Frames(2);
    EXPECT_EQ(target(), "");
}

TEST_F(HudWords, EachWayThatWaitsIsNamedAndRefusedUntilWhatOpensItHappens) {
    struct Case {
        // The first two rows rely on the placement alone to face the target; the other three add
        // an aim line.
        const char* look;  // where the player stands and looks
        const char* aim;
        const char* name;
        const char* tip;
        // Two rows set ObjectInteracted directly, which gives the finished state without playing
        // through the steps that lead to it. The lambdas reach the fixture by reference and run
        // inside the test's loop.
        std::function<void()> open;  // what elsewhere in the house opens it
    } cases[] = {
        {"place Player 2.6 0 0.5 40.5", "House/Study/StudyDoor", "Study door", "Tip_Normal_11",
         [&] { get<WirelessDoorPanel>("House/Bedroom/WallPanel").Interact(); }},
        {"place Player -9.3 0 -2.6 -153.4", "House/LivingRoom/KillerDoor", "Porch door", "Tip_Normal_13",
         [&] { get<Fireplace>("House/LivingRoom/Fireplace").ObjectInteracted = true; }},
        {"place Player 6.0 0 8.6\naim House/Bathroom/Water", "House/Bathroom/Water", "Water", "Tip_Normal_14",
         [&] { get<Valve>("House/Bathroom/ValveWheel").Interact(); }},
        {"place Player -3.3 -3.0 6.6\naim House/Basement/Chest", "House/Basement/Chest", "Chest",
         "Tip_Normal_15", [&] { get<LockSystemWithKey>("House/Basement/Padlock").ObjectInteracted = true; }},
        {"place Player -2.3 0 1.6\naim House/Dresser/DresserDrawer", "House/Dresser/DresserDrawer", "Drawer",
         "Tip_Normal_12", [&] { get<GameManager>("Systems/GameManager").ReleaseKiller(); }},
    };
    auto& player = get<PlayerHandler>("Player");
    auto& tip = get<eng::LocalizedText>("HUD/NormalTip");
    // Every row goes through two passes, refused and then opened, from the same spot. The house is
    // not reset between rows, and the drawer row comes last because the checks after the loop read
    // the target it leaves behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aim);
        const std::string look = std::string(c.look) + "\nframes 2";
        Play(look);
        EXPECT_EQ(target(), c.name);
        ASSERT_NE(player.waitingLock.get(), nullptr) << "the way that waits is the target";
        // Cleared first, so that a tip left by an earlier interaction cannot satisfy the check.
        tip.entry = "";
        player.InteractObject();
        EXPECT_EQ(tip.entry, c.tip);

        c.open();
        // Time for the opening to take effect before the player is placed and the target read
        // again.
        h.Seconds(2.5f);
        Play(look);
        EXPECT_EQ(player.waitingLock.get(), nullptr) << "open, it no longer waits";
        // The refusal above left this row's tip in the entry; without clearing it, the check below
        // would fail even when no new tip came.
        tip.entry = "";
        player.InteractObject();
        EXPECT_NE(tip.entry, c.tip);
    }
    EXPECT_EQ(target(), "Drawer") << "the dresser drawer is a drawer of its own now";
    // The drawer has moved from waitingLock, now null, to interactableObject, so interacting acts
    // on it instead of showing the tip.
    EXPECT_NE(player.interactableObject.get(), nullptr);
}

TEST_F(HudWords, AStepWhoseEffectIsOutOfSightSaysWhatItDid) {
    get<WirelessDoorPanel>("House/Bedroom/WallPanel").Interact();
    h.Frames(1);
    EXPECT_EQ(notice(), "A door opened somewhere in the house") << "the study door, across the house";
    Language("es");
    get<Valve>("House/Bathroom/ValveWheel").Interact();
    h.Frames(1);
    EXPECT_EQ(notice(), "El agua se va de la bañera");
}

TEST_F(HudWords, ASwapSaysWhatWasPutDownAndEachScrewCountsWhatIsLeft) {
    EXPECT_EQ(held(), "");
    Carry("House/Key");
    EXPECT_EQ(held(), "Storage key");
    EXPECT_EQ(get<eng::Image>("HUD/Gameplay/Names/HeldItem/Icon").sprite.name, "item_key");
    EXPECT_EQ(notice(), "");

    Carry("House/Screwdriver");
    EXPECT_EQ(held(), "Screwdriver");
    EXPECT_EQ(get<eng::Image>("HUD/Gameplay/Names/HeldItem/Icon").sprite.name, "item_screwdriver");
    EXPECT_EQ(notice(), "Storage key put down") << "one thing at a time: the key went back to the world";
    h.Seconds(1.6f);
    EXPECT_EQ(notice(), "A screwdriver: for screws") << "what the tool is for, once the swap could be read";
    // The second notice was up by 1.6 s, so with a 3 s stay it is gone by 4.6 s; this reads at 4.7
    // s.
    h.Seconds(3.1f);
    EXPECT_EQ(notice(), "") << "a notice stays 3 s";
    auto& spot = get<HidingSpot>("House/Bedroom/LeftWardrobe/HideSpot");
    // The same call hides the player and, made again below, brings them out.
    spot.Interact();
    h.Frames(1);
    EXPECT_EQ(held(), "") << "hidden, with no drop button, the hands are out of sight";
    spot.Interact();
    h.Frames(1);
    EXPECT_EQ(held(), "Screwdriver") << "out again, it is back with the drop button";

    const char* left[] = {"3 screws left", "2 screws left", "1 screw left", "No screws left"};
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const std::string screw = "House/Storage/Vent/H" + std::to_string(i) + "/Screw" + std::to_string(i);
        get<Screw>(screw).Interact();
        h.Frames(1);
        EXPECT_EQ(notice(), left[i - 1]);
        // Half a second is well inside a notice's 3 s, so each count must replace the one before
        // it instead of waiting for it. After the fourth screw the wait is short, so the hands are
        // checked while the count is fresh.
        h.Seconds(i < 4 ? 0.5f : 0.1f);
    }
    EXPECT_EQ(held(), "") << "the last screw used the screwdriver up";
    // The log is searched because a notice shown briefly between two reads of the label would be
    // missed.
    EXPECT_FALSE(h.logs->Contains("Notice: Screwdriver put down")) << "used up is not put down";
    h.Seconds(1.5f);
    EXPECT_EQ(notice(), "Screwdriver has done its job") << "used up: said after the count, not over it";
    // Counted from the last screw, the reads fall at about 0.1 + 1.5 = 1.6 s and 1.6 + 2.5 = 4.1
    // s, so the three messages must follow one another in this order.
    h.Seconds(2.5f);
    EXPECT_EQ(notice(), "The vent cover is loose") << "once the last screw is out";
}

TEST_F(HudWords, EachKeyInTheExitDoorIsCountedOnTheHudAndOnThePauseGoal) {
    auto& settings = get<GameSettingsHandler>("HUD");
    // Each call flips the menu: open here, closed below, open again at the end. The labels are
    // read only while it is open, since shown() gives "" for hidden ones.
    settings.ToggleSettings();
    h.Frames(1);
    EXPECT_EQ(shown("HUD/Settings/Title"), "Pause");
    EXPECT_EQ(shown("HUD/Settings/Goal"), "Find a way out");
    EXPECT_EQ(shown("HUD/Settings/GoalKeys"), "Exit door: 0 of 3 keys");
    settings.ToggleSettings();

    Carry("House/Basement/Chest/ExitKey");
    get<LockKeySlot>("House/Hall/ExitDoor/KeySlot1").Interact();
    h.Frames(1);
    EXPECT_EQ(notice(), "1 of 3 keys");
    std::vector<std::string> sounding;
    for (const auto& v : get<eng::AudioSource>("House/Hall/ExitDoor/KeySlot1").oneShots())
        sounding.push_back(v.clip->name());
    // Comparing the whole list also rules out a second sound or the same clip started twice.
    EXPECT_EQ(sounding, std::vector<std::string>{"key_insert"});

    Language("es");
    // Opened anew after both the key and the language changed, the goal must show the new count in
    // the new language.
    settings.ToggleSettings();
    h.Frames(1);
    EXPECT_EQ(shown("HUD/Settings/Title"), "Pausa");
    EXPECT_EQ(shown("HUD/Settings/Goal"), "Encuentra una salida");
    EXPECT_EQ(shown("HUD/Settings/GoalKeys"), "Puerta de salida: 1 de 3 llaves");
}

}  // namespace
