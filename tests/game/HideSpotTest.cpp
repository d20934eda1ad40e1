/*
 * Plays hiding at two levels. HidingSpots uses a small scene and calls Interact on the spots
 * directly, to pin down the rules: what a hide costs, where the player is put, and which icon, tag
 * and sounds follow. HouseWardrobes loads the full house and goes the player's way, by aiming the
 * camera and pressing E or the on-screen button, so aiming, doors, damage and movement take part.
 * Entering disables the character controller and moves the player over a short time, so tests wait
 * 0.3 s before they check the hidden position; leaving takes effect at once.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "game/gameplay/GlobalSingleton.h"
#include "game/gameplay/PlayerDamageHandler.h"
#include "game/interactables/HidingSpot.h"
#include "game/player/InteractableDisplayType.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerSoundHandler.h"
#include "platform/ai/KillerAgent.h"
#include "platform/ai/PlayerHealth.h"
#include "platform/audio/AudioSource.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/localization/LocalizedText.h"
#include "platform/physics/CharacterController.h"
#include "platform/uikit/UI.h"

namespace {

using gameplay_test::GameplayScene;
using Icon = InteractableDisplayType::displayType;

struct HidingSpots : GameplayScene {
    // The hide count and the premium flag are set after the start of play, so they replace what
    // the difficulty and the build had given. A test can thus combine any count with either
    // edition.
    void Start(int hides, bool premium = false) {
        Load(2, 1, "hunt_hide.json");
        RunUntilStarted();
        player().HideCount = hides;
        GlobalSingleton::Live()->isPremium = premium;
    }
    PlayerHandler& player() { return get<PlayerHandler>("Player"); }
    eng::GameObject& playerObject() { return *h.Find("Player"); }
    HidingSpot& spot(const char* n) { return get<HidingSpot>(n); }
    Icon icon(const char* n) { return get<InteractableDisplayType>(n).interactableDisplayType; }
    eng::AudioSource& voice() { return get<eng::AudioSource>("Player"); }
    // Looks through the one-shots the source currently holds. A sound that was cut no longer
    // counts, which the tests rely on to tell which of two sounds won.
    bool hasShot(const char* source, const char* clip) {
        for (auto& v : get<eng::AudioSource>(source).oneShots())
            if (v.clip->name() == clip) return true;
        return false;
    }
    // Needs both conditions, because a hidden tip object may still hold the entry of an earlier
    // message.
    bool tipShown(const char* entry) {
        return h.Find("NormalTip")->activeSelf() && get<eng::LocalizedText>("NormalTip").entry == entry;
    }
};

TEST_F(HidingSpots, EnteringSpendsAHideMovesThePlayerInAndLeavingDropsThemOut) {
    Start(1);
    // Pitch and roll are deliberately off level. Hiding must level the view but keep the heading
    // of 90 degrees.
    playerObject().transform.SetEulerAngles({20, 90, 5});
    spot("Wardrobe").Interact();
    EXPECT_TRUE(player().isHiding);
    EXPECT_EQ(player().HideCount, 0);
    EXPECT_EQ(get<eng::Label>("HideCount").text, "x0");
    EXPECT_EQ(playerObject().tag(), "Untagged");
    EXPECT_FALSE(get<eng::CharacterController>("Player").enabled());
    EXPECT_EQ(icon("Wardrobe"), Icon::Unhide);
    EXPECT_TRUE(hasShot("Player", "breathing")) << "the hiding sound";
    EXPECT_TRUE(hasShot("SFX", "hide_enter"));
    EXPECT_FALSE(hasShot("SFX", "chase_lost")) << "no unfollow before the release";
    // Long enough for the move into the spot to finish; the tag, the icon and the sounds above
    // were already checked without running a frame.
    h.Seconds(0.3f);
    EXPECT_NEAR(glm::distance(playerObject().transform.position(), eng::Vec3(3, 0, 2)), 0, 1e-3f);
    EXPECT_NEAR(playerObject().transform.eulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(playerObject().transform.eulerAngles().y, 90, 1e-3f) << "heading kept";

    spot("Wardrobe").Interact();
    EXPECT_FALSE(player().isHiding);
    // Checked straight after the call and before any frame, so the breathing must stop inside
    // Interact.
    EXPECT_FALSE(voice().sounding()) << "the hiding one-shot is cut at once";
    EXPECT_TRUE(hasShot("SFX", "hide_exit"));
    EXPECT_TRUE(hasShot("Music", "music_hide"));
    EXPECT_TRUE(get<eng::AudioSource>("Music").isPlaying()) << "event 4 restarts the channels";
    EXPECT_NEAR(glm::distance(playerObject().transform.position(), eng::Vec3(3, 0, 0.5f)), 0, 1e-3f);
    EXPECT_EQ(playerObject().tag(), "Player");
    EXPECT_TRUE(get<eng::CharacterController>("Player").enabled());
    EXPECT_EQ(icon("Wardrobe"), Icon::Hide);
    EXPECT_EQ(player().HideCount, 0) << "leaving costs nothing";
    EXPECT_FALSE(h.Find("HideCounter")->activeSelf());
    EXPECT_TRUE(h.Find("NoHideButton")->activeSelf()) << "the offer of more hides";

    // The count is now 0, so this third use is refused: the tip appears, and neither the count nor
    // the icon changes.
    spot("Wardrobe").Interact();
    EXPECT_FALSE(player().isHiding);
    EXPECT_TRUE(tipShown("Tip_Normal_7"));
    EXPECT_EQ(player().HideCount, 0) << "never below 0";
    EXPECT_EQ(icon("Wardrobe"), Icon::Hide);
}

TEST_F(HidingSpots, HideLimitDecidesWhoMayEnter) {
    struct Case {
        const char* what;
        int hides;
        bool premium;
        bool hides_, tip;
        int countAfter;
    };
    // Premium enters without paying: a count of 0 is no obstacle and a count of 3 stays 3. Outside
    // premium, 2 becomes 1, and 0 brings the tip.
    const Case cases[] = {
        {"hides left", 2, false, true, false, 1},
        {"none left", 0, false, false, true, 0},
        {"premium without hides", 0, true, true, false, 0},
        {"premium with hides", 3, true, true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the engine, so a player still hidden from the last row, or a tip still shown,
        // cannot affect this one.
        Fresh();
        Start(c.hides, c.premium);
        spot("Bed").Interact();
        EXPECT_EQ(player().isHiding, c.hides_);
        EXPECT_EQ(tipShown("Tip_Normal_7"), c.tip);
        EXPECT_EQ(player().HideCount, c.countAfter);
        EXPECT_EQ(icon("Bed"), c.hides_ ? Icon::Unhide : Icon::Hide);
        EXPECT_EQ(playerObject().tag(), c.hides_ ? "Untagged" : "Player");
    }
}

TEST_F(HidingSpots, ReleasedKillerLosesThePlayerAndTheChaseMusicStops) {
    Start(2);
    // With the killer released, entering also has to shake off the pursuit, which the test before
    // the release expects not to happen.
    manager().ReleaseKiller();
    h.Frames(1);
    spot("Wardrobe").Interact();
    EXPECT_EQ(get<eng::KillerAgent>("Killer").target(), nullptr);
    EXPECT_TRUE(hasShot("SFX", "chase_lost"));
    EXPECT_FALSE(hasShot("SFX", "hide_enter")) << "event 3 cuts the hide sound for the unfollow sound";
    EXPECT_FALSE(get<eng::AudioSource>("Music").sounding());
    EXPECT_TRUE(hasShot("Ambience", "ambience_rain"));
}

// Leaving is decided by the player's state and not by the spot that was entered. The Bed therefore
// acts as an exit, with its own drop point, and the Wardrobe's icon is left as it was. One hide
// was spent on entering, so 2 becomes 1.
TEST_F(HidingSpots, LeavingThroughAnotherSpotUsesItsDropAndIcon) {
    Start(2);
    spot("Wardrobe").Interact();
    h.Seconds(0.3f);
    spot("Bed").Interact();
    EXPECT_FALSE(player().isHiding);
    EXPECT_NEAR(glm::distance(playerObject().transform.position(), eng::Vec3(-3, 0, 0.5f)), 0, 1e-3f);
    EXPECT_EQ(icon("Bed"), Icon::Hide);
    EXPECT_EQ(icon("Wardrobe"), Icon::Unhide) << "keeps its leave icon until used again";
    EXPECT_EQ(player().HideCount, 1);
}

TEST_F(HidingSpots, LeavingAtOnceIsNotUndoneByTheEnteringMove) {
    Start(2);
    spot("Wardrobe").Interact();
    // Two frames are well short of the 0.3 s allowed for the entering move, so the second Interact
    // comes while that move is under way. If it kept running, it would pull the freed player back
    // from z 0.5 to 2.
    h.Frames(2);
    spot("Wardrobe").Interact();
    h.Seconds(0.3f);
    // Only across the floor: with no floor in the scene the freed player falls.
    const eng::Vec3 p = playerObject().transform.position();
    EXPECT_NEAR(glm::distance(eng::Vec2(p.x, p.z), eng::Vec2(3, 0.5f)), 0, 1e-3f);
}

TEST_F(HidingSpots, PlayerSoundsPlayOneAtATime) {
    Start(2);
    auto& sounds = get<PlayerSoundHandler>("Player");
    sounds.PlayPlayerSound(0);
    // The second sound replaces the first, which leaves a single one-shot, the heartbeat. An index
    // outside the list must not stop it, only log a warning.
    sounds.PlayPlayerSound(1);
    ASSERT_EQ(voice().oneShots().size(), 1u);
    EXPECT_EQ(voice().oneShots()[0].clip->name(), "heartbeat");
    sounds.PlayPlayerSound(2);
    EXPECT_TRUE(h.logs->Contains(eng::LogLevel::Warning, "no sound at index 2"));
    EXPECT_TRUE(voice().sounding()) << "an index off the list changes nothing";
    sounds.StopAllSounds();
    EXPECT_FALSE(voice().sounding());
}

}  // namespace

namespace {

// The shipped house's two bedroom wardrobes, used as a player uses them: the door opened with E, then E
// on the spot behind it.
struct HouseWardrobes : GameplayScene {
    std::string wardrobe;

    // Puts the player on the wardrobe's drop point, opens the door with E and waits for it to
    // swing, so the spot behind it can be aimed at. Hide relies on this having run, also for the
    // wardrobe path it stores.
    void Play(const std::string& which) {
        wardrobe = "House/Bedroom/" + which;
        h.engine->prefs.SetInt("PlaySettings_LastGameDifficulty", 2);
        eng::Error err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
        RunUntilStarted();
        // In the room, a step in front of the wardrobe, facing it.
        eng::GameObject& player = *h.Find("Player");
        player.transform.SetPosition(h.Find(wardrobe + "/Drop")->transform.position());
        h.Frames(1);
        Look(wardrobe + "/Door");
        Press(eng::Key::E);
        h.Seconds(1.8f);
    }
    void Hide() {
        Look(wardrobe + "/HideSpot");
        // Confirms the aim before the key goes down, so a blocked view is reported as such and not
        // as a failure to hide.
        ASSERT_EQ(target(), h.Find(wardrobe + "/HideSpot"));
        Press(eng::Key::E);
        h.Seconds(0.3f);
        ASSERT_TRUE(get<PlayerHandler>("Player").isHiding);
    }
    /// Turns the body towards the point and tilts the camera at it, as a drag on the look area would.
    void LookAt(eng::Vec3 point) {
        // Yaw goes to the body and pitch to the camera, as in normal play. atan2(x, z) measures
        // from +z, so a point straight along +x gives 90 degrees. Pitch is negated because looking
        // up is a negative angle. The frame at the end lets the player's targeting catch up with
        // the new view.
        eng::GameObject& cam = *h.Find("Player/PlayerCamera");
        const eng::Vec3 d = glm::normalize(point - cam.transform.position());
        h.Find("Player")->transform.SetEulerAngles({0, glm::degrees(std::atan2(d.x, d.z)), 0});
        cam.transform.SetLocalEulerAngles({glm::degrees(-std::asin(d.y)), 0, 0});
        h.Frames(1);
    }
    /// A finger on the centre of an on-screen control.
    void Tap(const std::string& control) {
        h.engine->input.QueuePress(get<eng::UIRect>(control).ScreenRect().Center());
        // One frame takes in the press, and a second gives the control time to act on it.
        h.Frames(2);
    }
    void Look(const std::string& object) { LookAt(h.Find(object)->transform.position()); }
    /// Level, straight out of the wardrobe into the room: the hidden player's usual view.
    void FaceOut() {
        // The point lies one unit ahead of the eye at the same height, so the pitch comes out as 0
        // whatever the eye's height.
        eng::Transform& w = h.Find(wardrobe)->transform;
        LookAt(h.Find("Player/PlayerCamera")->transform.position() + w.forward());
    }
    eng::GameObject* target() {
        // Nothing in reach yields null, which the callers compare with the expected object.
        auto* c = get<PlayerHandler>("Player").interactableObject.component();
        return c ? &c->gameObject() : nullptr;
    }
    /// The eye in the wardrobe's own frame: x across, y up from its floor, z out through the door.
    eng::Vec3 eyeInWardrobe() {
        return h.Find(wardrobe)->transform.InverseTransformPoint(
            h.Find("Player/PlayerCamera")->transform.position());
    }
    // All four must hold together: leaving has to undo each thing hiding changed, and a player
    // with one of them left over would be stuck or stay untagged.
    bool free() {
        return !get<PlayerHandler>("Player").isHiding && get<eng::CharacterController>("Player").enabled() &&
               get<eng::FirstPersonController>("Player").enabled() && h.Find("Player")->tag() == "Player";
    }
};

TEST_F(HouseWardrobes, TheHiddenEyeIsInsideAndEOrTheUseButtonLeavesFacingOut) {
    struct Case {
        const char* wardrobe;
        bool
            crouched;  // going in crouched: hiding stands the player up, and there is no crouch button inside
        bool byButton;
    };
    // Both wardrobes are left once by E and once by the button, and each is entered once crouched
    // and once standing.
    const Case cases[] = {{"LeftWardrobe", false, false},
                          {"LeftWardrobe", true, true},
                          {"RightWardrobe", true, false},
                          {"RightWardrobe", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wardrobe) + (c.crouched ? " crouched" : "") +
                     (c.byButton ? " by the use button" : " by E"));
        Fresh();
        Play(c.wardrobe);
        if (c.crouched) {
            get<eng::FirstPersonController>("Player").crouchRequested = true;  // what the crouch button asks
            h.Seconds(0.5f);
            ASSERT_TRUE(get<eng::FirstPersonController>("Player").crouched());
        }
        Hide();
        // Measured in the wardrobe's own frame, so the same limits fit both wardrobes wherever
        // they stand in the house.
        const eng::Vec3 eye = eyeInWardrobe();
        EXPECT_LT(std::abs(eye.x), 0.6f);
        EXPECT_LT(std::abs(eye.z), 0.3f) << "between the back and the door";
        EXPECT_GT(eye.y, 1.3f);
        EXPECT_LT(eye.y, 1.9f) << "under the wardrobe's 2 m top";

        FaceOut();
        // From inside, looking out, the spot must still be the target; without one, neither E nor
        // the button could let the player out.
        EXPECT_EQ(target(), h.Find(wardrobe + "/HideSpot"));
        ASSERT_TRUE(h.Find("HUD/Gameplay/InteractButton")->activeInHierarchy());
        EXPECT_EQ(get<eng::Image>("HUD/Gameplay/InteractButton").sprite.name, "icon_unhide");
        if (c.byButton)
            Tap("HUD/Gameplay/InteractButton");
        else
            Press(eng::Key::E);
        EXPECT_TRUE(free());
        const eng::Vec3 at = h.Find("Player")->transform.position();
        const eng::Vec3 drop = h.Find(wardrobe + "/Drop")->transform.position();
        // Height is left out, as only the place on the floor is compared with the drop point.
        EXPECT_LT(glm::distance(eng::Vec2(at.x, at.z), eng::Vec2(drop.x, drop.z)), 0.05f);
        h.Seconds(0.5f);
        // An eye 1.6 m above the player's position is the standing height, also for the rows that
        // went in crouched.
        EXPECT_NEAR(h.Find("Player/PlayerCamera")->transform.position().y - at.y, 1.6f, 0.02f)
            << "out standing";
    }
}

TEST_F(HouseWardrobes, ADyingPlayerCannotHideByKeyOrButton) {
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "the use button" : "E");
        Fresh();
        Play("LeftWardrobe");
        Look(wardrobe + "/HideSpot");
        ASSERT_EQ(target(), h.Find(wardrobe + "/HideSpot"));
        const int hides = get<PlayerHandler>("Player").HideCount;
        auto& health = get<eng::PlayerHealth>("Player");
        // Deals all but 5 points of the current health. The aim was confirmed just before, so the
        // damage is what makes the use fail.
        health.Damage(health.currentHealth - 5);
        h.Frames(1);
        if (byButton)
            get<PlayerHandler>("Player").InteractObject();  // what the use button's click calls
        else
            Press(eng::Key::E);
        h.Seconds(0.3f);
        EXPECT_FALSE(get<PlayerHandler>("Player").isHiding);
        EXPECT_EQ(get<PlayerHandler>("Player").HideCount, hides);
        // The button must be gone as well, although the player still faces the spot.
        EXPECT_FALSE(h.Find("HUD/Gameplay/InteractButton")->activeInHierarchy());
    }
}

TEST_F(HouseWardrobes, AHurtPeriodEndingOrRunningInsideLeavesTheHidingAndTheWayOutAlone) {
    struct Case {
        const char* what;
        float hiddenFor;       // seconds in the wardrobe, from a hit just before going in
        float speedOnLeaving;  // the slowed walk is still due when the period runs on
    };
    // The hit lands just before entering. After 2.5 s inside the hurt period is over and the walk
    // returns at 2.0; after 1.0 s it is still running, and the player comes out at the slowed 1.2.
    const Case cases[] = {{"the period ends inside", 2.5f, 2.0f}, {"the period runs on after", 1.0f, 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Play("RightWardrobe");
        get<eng::PlayerHealth>("Player").Damage(34);
        ASSERT_TRUE(get<PlayerDamageHandler>("Player").isHurt);
        Hide();
        // Hide has already spent 0.3 s waiting for the move in, so that much is taken off the time
        // inside.
        h.Seconds(c.hiddenFor - 0.3f);
        auto& move = get<eng::FirstPersonController>("Player");
        EXPECT_FALSE(get<eng::CharacterController>("Player").enabled()) << "still hidden";
        EXPECT_FALSE(move.enabled());
        // In the first row the hurt period has ended by now, and its end must not give the walk
        // speed back or switch the controllers on while the player is hidden.
        EXPECT_EQ(move.walkSpeed, 0.0f);
        EXPECT_EQ(h.Find("Player")->tag(), "Untagged");

        FaceOut();
        Press(eng::Key::E);
        EXPECT_TRUE(free());
        EXPECT_FLOAT_EQ(move.walkSpeed, c.speedOnLeaving);
        // Brings the second row to about 3 s after the hit, past the end of the period, so both
        // rows must finish at the full speed.
        h.Seconds(2.0f);
        EXPECT_TRUE(free());
        EXPECT_FLOAT_EQ(move.walkSpeed, 2.0f) << "whichever way, the walk is back once the period is over";
    }
}

}  // namespace
