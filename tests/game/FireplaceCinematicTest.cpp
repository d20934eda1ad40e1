#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "game/interactables/Fireplace.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerItemHandler.h"
#include "game/ui/GameSettingsHandler.h"
#include "platform/ai/KillerAgent.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/RetroEffect.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/localization/LocalizedText.h"
#include "platform/physics/Collider.h"
#include "platform/uikit/UI.h"

namespace {

using gameplay_test::GameplayScene;

struct Cinematic : GameplayScene {
    void Start() {
        Load(2, 1, "hunt_fireplace.json");
        RunUntilStarted();
    }
    Fireplace& fireplace() { return get<Fireplace>("Fireplace"); }
    bool active(const char* n) { return h.Find(n)->activeSelf(); }
    float panel(const char* n) { return get<eng::Panel>(n).alpha; }
    eng::Vec3 camAt() { return h.Find("CineCam")->transform.position(); }
    // Compares positions to within 0.001 units, because a camera moved in steps need not land on a
    // waypoint bit for bit.
    bool near(eng::Vec3 a, const char* b) {
        return glm::distance(a, h.Find(b)->transform.position()) < 1e-3f;
    }
    // Fire-start one-shots sounding now; each lasts under the gaps between the candles.
    int NewFireSounds() {
        int n = 0;
        for (auto& v : get<eng::AudioSource>("SFX").oneShots())
            if (v.clip->name() == "fire_ignite") ++n;
        return n;
    }
};

TEST_F(Cinematic, WrongOrNoItemOnlyAsksForATip) {
    Start();
    EXPECT_FALSE(active("Fire")) << "hidden at creation";
    EXPECT_FALSE(active("Candle1"));
    for (const char* item : {"", "Stone"}) {
        SCOPED_TRACE(item);
        h.Find("NormalTip")->SetActive(false);
        if (*item) get<PickableObjects>(item).Interact();
        fireplace().Interact();
        EXPECT_TRUE(active("NormalTip"));
        EXPECT_EQ(get<eng::LocalizedText>("NormalTip").entry, *item ? "Tip_Normal_8" : "Tip_Normal_1");
        EXPECT_FALSE(fireplace().ObjectInteracted);
        EXPECT_FALSE(active("Fire"));
        EXPECT_TRUE(get<eng::BoxCollider>("Fireplace").enabled()) << "stays usable";
        EXPECT_FALSE(active("CineCam"));
    }
}

// The checkpoints sit 0.05 to 0.15 s after an event is due, or just before it, so that rounding to
// whole frames cannot decide the result.
TEST_F(Cinematic, TheTimelineReleasesTheKillerAndHandsBackControl) {
    Start();
    get<PickableObjects>("Match").Interact();
    fireplace().Interact();
    // 0 s
    EXPECT_TRUE(fireplace().ObjectInteracted);
    EXPECT_TRUE(active("Fire"));
    EXPECT_FALSE(get<eng::BoxCollider>("Fireplace").enabled());
    EXPECT_FALSE(active("Match")) << "the item is used up";
    EXPECT_FALSE(get<PlayerItemHandler>("Player").isItemInHand);
    EXPECT_TRUE(active("CineCam"));
    EXPECT_EQ(h.Find("CineCam")->parent(), nullptr) << "detached from the fireplace";
    EXPECT_FALSE(active("PlayerCamera"));
    EXPECT_FALSE(get<eng::FirstPersonController>("Player").enabled());
    EXPECT_EQ(panel("Gameplay"), 0);
    EXPECT_EQ(panel("Cinematic"), 1);
    EXPECT_EQ(get<eng::RetroEffect>("PlayerCamera").subtractFade, 0);
    EXPECT_FALSE(get<eng::AudioSource>("Ambience").sounding()) << "event 5 stops everything";
    EXPECT_EQ(get<eng::AudioSource>("Music").oneShots().at(0).clip->name(), "music_release");
    // Lighting the fireplace plays the same clip as the candles, so this one is the fire itself.
    EXPECT_EQ(NewFireSounds(), 1);

    h.Seconds(3.05f);
    EXPECT_FLOAT_EQ(get<eng::Image>("Border1").color.w, 1);
    EXPECT_FLOAT_EQ(get<eng::Image>("Border2").color.w, 1);
    h.Seconds(4.0f);  // 7.05 s
    EXPECT_TRUE(near(camAt(), "CamPos1"));
    EXPECT_NEAR(h.Find("CineCam")->transform.eulerAngles().y, 90, 1e-2f);
    EXPECT_TRUE(active("Candle1"));
    EXPECT_FALSE(active("Candle2"));
    // The count is 1 and not 2 because the sound from lighting the fire at 0 s has ended by now.
    EXPECT_EQ(NewFireSounds(), 1) << "the first candle's fire sound";
    h.Seconds(5.0f);  // 12.05 s
    EXPECT_TRUE(near(camAt(), "CamPos2"));
    EXPECT_TRUE(active("Candle2"));
    EXPECT_EQ(NewFireSounds(), 1) << "the second candle's fire sound";
    h.Seconds(5.0f);  // 17.05 s
    // The tolerance here is 0.05 units, wider than the 0.001 of near(), so the camera need only be
    // close to this point.
    EXPECT_TRUE(glm::distance(camAt(), h.Find("PreDoor")->transform.position()) < 0.05f);
    h.Seconds(2.9f);  // 19.95 s
    // The checks at 19.95 s and 20.15 s bracket the release, which a single late check could not
    // pin down.
    EXPECT_FALSE(active("Killer")) << "not yet released";
    h.Seconds(0.2f);  // 20.15 s
    EXPECT_TRUE(near(camAt(), "DoorPos"));
    EXPECT_TRUE(active("Killer"));
    EXPECT_TRUE(manager().KillerRelease);
    // Appearing and roaming are separate steps: the killer stands still from its release until the
    // cinematic gives control back.
    EXPECT_EQ(get<eng::KillerAgent>("Killer").wanderMode, eng::WanderMode::Stay) << "present, not roaming";
    EXPECT_EQ(get<eng::AudioSource>("SFX").oneShots().back().clip->name(), "door_open");
    EXPECT_FALSE(active("PlayerCamera"));

    h.Seconds(5.9f);  // 26.05 s
    EXPECT_EQ(get<eng::KillerAgent>("Killer").wanderMode, eng::WanderMode::DynamicWandering);
    EXPECT_EQ(panel("Gameplay"), 1);
    EXPECT_EQ(panel("Cinematic"), 0);
    EXPECT_TRUE(get<eng::FirstPersonController>("Player").enabled());
    EXPECT_FALSE(active("CineCam"));
    EXPECT_TRUE(active("PlayerCamera"));
    EXPECT_EQ(h.Find("Player")->tag(), "Player");
    EXPECT_FLOAT_EQ(get<eng::Image>("Border1").color.w, 1) << "borders stay shown on the hidden panel";
    const float doorYaw = h.Find("KillerDoor")->transform.eulerAngles().y;
    // A yaw clear of both ends, 0 and 120 degrees, shows that the door is in motion and does not
    // hold up the return of control.
    EXPECT_GT(doorYaw, 1);
    EXPECT_LT(doorYaw, 119) << "the door is still opening";
    // Brings the total to 30.15 s, by which time the door has finished its turn.
    h.Seconds(4.1f);
    EXPECT_NEAR(h.Find("KillerDoor")->transform.eulerAngles().y, 120, 1e-2f);
}

TEST_F(Cinematic, ThePausePanelHoldsTheWholeCinematicAndItGoesOnWhereItStopped) {
    Start();
    get<PickableObjects>("Match").Interact();
    fireplace().Interact();
    h.Seconds(5.0f);  // the camera is on its way to the first waypoint
    auto& panels = get<GameSettingsHandler>("HUD");
    panels.ToggleSettings();
    ASSERT_EQ(timeScale(), 0);
    const eng::Vec3 held = camAt();
    const float border = get<eng::Image>("Border1").color.w;
    // Longer than the whole cinematic, so a step that ignored the stopped clock would have run by
    // the end of the wait.
    h.Seconds(30.0f);
    // Compared exactly, without a tolerance, because a paused camera must not move at all.
    EXPECT_EQ(camAt(), held);
    EXPECT_FALSE(active("Candle1"));
    EXPECT_FALSE(active("Killer"));
    EXPECT_EQ(get<eng::Image>("Border1").color.w, border);
    EXPECT_EQ(panel("Gameplay"), 0) << "control does not come back while paused";

    panels.ToggleSettings();
    ASSERT_EQ(timeScale(), 1);
    h.Seconds(2.05f);  // 7.05 s of play
    EXPECT_TRUE(near(camAt(), "CamPos1"));
    EXPECT_TRUE(active("Candle1"));
    // 7.05 + 13.1 = 20.15 s of play, the same point at which the unpaused run finds the killer
    // released.
    h.Seconds(13.1f);  // 20.15 s
    EXPECT_TRUE(active("Killer"));
    EXPECT_EQ(get<eng::KillerAgent>("Killer").wanderMode, eng::WanderMode::Stay);
    h.Seconds(5.9f);  // 26.05 s
    EXPECT_EQ(get<eng::KillerAgent>("Killer").wanderMode, eng::WanderMode::DynamicWandering);
    EXPECT_EQ(panel("Gameplay"), 1);
}

}  // namespace
