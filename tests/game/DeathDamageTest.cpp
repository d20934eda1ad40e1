/*
 * Hits the player through the platform's health component and checks how the game answers. The
 * health that remains decides the course: from ten up, a two-second hurt period with slower
 * walking and a red view; below ten, a death scene that freezes the controls, puts FakeKiller in
 * the killer's place and ends in the game-over panel. Start has to come before the first hit, as
 * it loads the scene, waits out the opening and releases the killer.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "game/gameplay/PlayerDamageHandler.h"
#include "platform/ai/PlayerHealth.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/RetroEffect.h"
#include "platform/firstperson/CameraLook.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/physics/CharacterController.h"
#include "platform/uikit/UI.h"

namespace {

using gameplay_test::GameplayScene;

struct Damage : GameplayScene {
    void Start() {
        Load(2, 1, "hunt_death.json");
        RunUntilStarted();
        manager().ReleaseKiller();
        h.Frames(1);
    }
    // Hits so that `left` health remains; the damage notification does the rest.
    void HitLeaving(int left) {
        auto& health = get<eng::PlayerHealth>("Player");
        // The amount is taken from the current health, so hits can follow each other: if nothing
        // heals in between, leaving 20 and then 15 deals 5 the second time.
        health.Damage(health.currentHealth - left);
    }
    float speed() { return get<eng::FirstPersonController>("Player").walkSpeed; }
    PlayerDamageHandler& handler() { return get<PlayerDamageHandler>("Player"); }
    float red() { return get<eng::RetroEffect>("PlayerCamera").redEmphasis; }
    // The wave the red follows, from the game clock.
    float wave() {
        // A triangle wave with a 6 s period that climbs from 0 to 3 and back: 1 s gives 1, 3 s
        // gives 3, 5 s gives 1 again.
        const double r = std::fmod(h.engine->time.time, 6.0);
        return static_cast<float>(3.0 - std::fabs(r - 3.0));
    }
};

TEST_F(Damage, AHitThatLeavesTenSlowsThePlayerForTwoSeconds) {
    Start();
    // Ten is the lowest whole value that still only hurts; the death test uses 9.
    HitLeaving(10);
    EXPECT_TRUE(handler().isHurt);
    EXPECT_FLOAT_EQ(speed(), 1.2f);
    EXPECT_FALSE(h.Find("FakeKiller")->activeSelf());
    h.Seconds(1.9f);
    EXPECT_FLOAT_EQ(speed(), 1.2f);
    h.Seconds(0.2f);
    EXPECT_FLOAT_EQ(speed(), 2.0f);
    EXPECT_FALSE(handler().isHurt);
}

TEST_F(Damage, OverlappingHitsEndAtTheFirstPeriodsEnd) {
    Start();
    HitLeaving(20);
    h.Seconds(1.0f);
    HitLeaving(15);
    // Now 2.1 s after the first hit and 1.1 s after the second. The second period would end at 3.0
    // s, and the check at 3.1 s shows that its end changes nothing more.
    h.Seconds(1.1f);
    EXPECT_FLOAT_EQ(speed(), 2.0f) << "the first period restores Normal";
    EXPECT_FALSE(handler().isHurt) << "though the second period still runs";
    h.Seconds(1.0f);
    EXPECT_FLOAT_EQ(speed(), 2.0f);
}

TEST_F(Damage, RedFollowsTheGameClockWaveAndNeverLingersBelowTheHold) {
    Start();
    EXPECT_EQ(red(), 0);
    HitLeaving(25);
    h.Frames(1);
    EXPECT_NEAR(red(), wave(), 1e-4f) << "jumps onto the wave at once";
    // Eight seconds at 60 frames a second cover the 2 s hurt period and one whole wave, so the
    // wave passes under 0.7 whatever its phase at the hit.
    for (int i = 0; i < 60 * 8; ++i) {
        h.Frames(1);
        if (handler().isHurt) {
            EXPECT_NEAR(red(), wave(), 1e-4f);
        } else if (red() != 0) {
            EXPECT_GE(red(), 0.7f - 1e-4f) << "after the period the red is on the wave above 0.7 or cleared";
            EXPECT_NEAR(red(), wave(), 1e-4f);
        }
    }
    EXPECT_EQ(red(), 0) << "it snapped to 0 once the wave fell under 0.7";
}

TEST_F(Damage, AHitBelowTenPlaysTheDeathSceneIntoGameOver) {
    Start();
    // Read before the hit, because the hit switches the killer off and FakeKiller must appear on
    // the same spot.
    const eng::Vec3 killerAt = h.Find("Killer")->transform.position();
    HitLeaving(9);
    EXPECT_FALSE(handler().isHurt) << "no hurt period";
    EXPECT_FALSE(get<eng::FirstPersonController>("Player").enabled());
    EXPECT_FALSE(get<eng::CharacterController>("Player").enabled());
    EXPECT_FALSE(get<eng::CameraLook>("Player").enabled());
    EXPECT_FALSE(h.Find("Killer")->activeSelf());
    ASSERT_TRUE(h.Find("FakeKiller")->activeSelf());
    EXPECT_EQ(h.Find("FakeKiller")->transform.position(), killerAt);

    h.Seconds(0.3f);
    EXPECT_NEAR(h.Find("PlayerCamera")->transform.localPosition().y, 0.2f, 1e-4f) << "the view dropped";
    auto& anim = get<eng::Animator>("FakeKiller");
    // Brings the time since the hit to 1.9 s; the next 0.2 s step over the 2 s mark where the clip
    // starts.
    h.Seconds(1.6f);
    EXPECT_EQ(anim.currentClipName(), "");
    h.Seconds(0.2f);
    EXPECT_EQ(anim.currentClipName(), "Kill") << "2 s from the fatal hit";
    const eng::Vec3 face = h.Find("FakeFace")->transform.position();
    const eng::Vec3 me = h.Find("Player")->transform.position();
    // A dot product above 0.999 allows the player to be about 2.5 degrees off the face.
    EXPECT_GT(glm::dot(h.Find("Player")->transform.forward(), glm::normalize(face - me)), 0.999f);

    h.Seconds(1.1f);
    EXPECT_EQ(get<eng::Panel>("Gameover").alpha, 1);
    EXPECT_FALSE(get<eng::AudioSource>("Ambience").sounding());
    ASSERT_EQ(get<eng::AudioSource>("FakeKiller").oneShots().size(), 1u);
    EXPECT_EQ(get<eng::AudioSource>("FakeKiller").oneShots()[0].clip->name(), "kill_sting");
}

TEST_F(Damage, AHurtSpellEndingAfterDeathLeavesThePlayerFrozen) {
    Start();
    HitLeaving(20);
    h.Seconds(0.5f);
    HitLeaving(5);
    // The hurt period from the first hit runs out at 2.0 s, 1.5 s after the fatal one. Its end
    // restores the walking speed but must not switch the controls on again.
    h.Seconds(2.0f);
    EXPECT_FALSE(handler().isHurt);
    EXPECT_FALSE(get<eng::CharacterController>("Player").enabled());
    EXPECT_FALSE(get<eng::CameraLook>("Player").enabled());
    EXPECT_FALSE(get<eng::FirstPersonController>("Player").enabled());
}

}  // namespace
