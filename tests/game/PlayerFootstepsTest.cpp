// The player's footsteps on a small floor plan: boards, flagstones and a ramp, walked with the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/PlayerSoundHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/physics/CharacterController.h"
#include "support/TestSupport.h"

namespace {

// One step as Walk saw it: the newest one-shot on the player's audio source in the frame where the
// footstep count changed.
struct Footfall {
    std::string clip;
    float volumeScale;
    float at;  // seconds into the walk
};

struct PlayerFootsteps : ::testing::Test {
    test::Harness h;
    void SetUp() override { ASSERT_EQ(h.LoadFixture("player_steps.json"), ""); }
    PlayerSoundHandler& sounds() { return *h.Get<PlayerSoundHandler>("Player"); }

    /// Puts the player at (x, z) on the ground, lets them settle, then holds W for `seconds`.
    std::vector<Footfall> Walk(float x, float z, float seconds, bool crouched = false) {
        h.Find("Player")->transform.SetPosition({x, 0.05f, z});
        // Set on each call, so a walk that follows a crouched one in the same test stands up
        // again.
        h.Get<eng::FirstPersonController>("Player")->crouchRequested = crouched;
        h.Seconds(0.5f);
        std::vector<Footfall> steps;
        // Held by reference, so the loop below reads the source's current list and not a snapshot
        // from before the walk.
        const auto& shots = h.Get<eng::AudioSource>("Player")->oneShots();
        h.engine->input.QueueKeyDown(eng::Key::W);
        // The count is compared with its value before the walk, since a test may walk several
        // times on one player and earlier steps must not be recorded again.
        int count = sounds().footstepCount();
        // The walk is sampled one frame at a time at 60 frames a second: 3 s gives 180 samples,
        // and a step first seen at f = 12 is recorded at 0.2 s.
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            h.Frames(1);
            if (sounds().footstepCount() == count) continue;
            count = sounds().footstepCount();
            steps.push_back({shots.back().clip->name(), shots.back().volumeScale, f / 60.0f});
        }
        // The release needs a frame of its own to be processed before the next walk moves the
        // player and lets them settle.
        h.engine->input.QueueKeyUp(eng::Key::W);
        h.Frames(1);
        return steps;
    }
};

TEST_F(PlayerFootsteps, EachFloorAndGaitHasItsSteps) {
    struct Case {
        const char* what;
        float x, z;
        bool crouched;
        std::vector<std::string> clips;  // in the order they come
        float interval, volumeScale;
    };
    const Case cases[] = {
        {"walking on boards", -15, 0, false, {"footstep_wood", "footstep_wood_2"}, 0.4f, 0.7f},
        {"creeping on boards", -15, 0, true, {"footstep_wood", "footstep_wood_2"}, 0.6f, 0.35f},
        {"walking on flagstones", -15, 8, false, {"footstep_stone"}, 0.4f, 0.7f},
    };
    for (const Case& c : cases) {
        const std::vector<Footfall> steps = Walk(c.x, c.z, 3, c.crouched);
        // Fatal because front() below needs at least one step. Even the slowest case, 0.6 s apart,
        // fits more than four into 3 s.
        ASSERT_GE(steps.size(), 4u) << c.what;
        EXPECT_LT(steps.front().at, 0.25f) << c.what << ": the first step comes as the walk starts";
        for (size_t i = 0; i < steps.size(); ++i) {
            // The clips take turns and begin again with the first on every walk: with two clips,
            // step 3 has index 3 % 2 = 1, the second clip.
            EXPECT_EQ(steps[i].clip, c.clips[i % c.clips.size()]) << c.what << ", step " << i;
            EXPECT_FLOAT_EQ(steps[i].volumeScale, c.volumeScale) << c.what;
            if (i > 0) {
                // Times are whole frames, so 0.04 s leaves room for a shift of two frames (0.033
                // s).
                EXPECT_NEAR(steps[i].at - steps[i - 1].at, c.interval, 0.04f) << c.what << ", step " << i;
            }
        }
    }
}

TEST_F(PlayerFootsteps, ClimbingStepsSoundAsStairs) {
    // From the flat foot of the ramp up its slope: the flat steps are plain, the climbing ones stairs.
    const std::vector<Footfall> steps = Walk(-6, -8, 4);
    const eng::Vec3 top = h.Find("Player")->transform.position();
    ASSERT_GT(top.y, 1.5f) << "the player went up the ramp";
    ASSERT_GE(steps.size(), 8u);
    EXPECT_EQ(steps.front().clip, "footstep_wood");
    EXPECT_EQ(steps.back().clip, "footstep_stair");
}

TEST_F(PlayerFootsteps, NoStepsStandingStillPlacedOrWithoutFeetOnTheGround) {
    h.Seconds(2);
    EXPECT_EQ(sounds().footstepCount(), 0) << "standing";
    h.Find("Player")->transform.SetPosition({10, 0.05f, 0});
    h.Seconds(1);
    EXPECT_EQ(sounds().footstepCount(), 0) << "put somewhere else by the game";
    h.Get<eng::CharacterController>("Player")->SetEnabled(false);  // as while hiding
    h.engine->input.QueueKeyDown(eng::Key::W);
    h.Find("Player")->transform.SetPosition({-10, 0.05f, 0});
    // Moves the player 0.05 a frame, almost 3 units in a second, with W still held, so neither the
    // key nor the changing position may count as a step.
    for (int i = 0; i < 60; ++i) {
        h.Find("Player")->transform.SetPosition({-10 + i * 0.05f, 0.05f, 0});
        h.Frames(1);
    }
    EXPECT_EQ(sounds().footstepCount(), 0) << "carried along without the character's own feet";
}

}  // namespace
