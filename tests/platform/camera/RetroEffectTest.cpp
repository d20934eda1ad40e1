/*
 * Checks how a retro camera effect drives the engine's target frame rate and the picture values it
 * reports. Each test loads a small two-camera scene, changes the effect's public fields directly,
 * then runs frames or calls the effect itself to see the result. The frame rate needs a frame or
 * an explicit apply to change, while the picture values are read straight after the fields are
 * set.
 */
#include "platform/camera/RetroEffect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/TestSupport.h"

namespace eng {
namespace {

const char* kCameras = R"({"name": "retro", "objects": [
  {"name": "PlayerCamera", "components": [{"type": "Camera"}, {"type": "RetroEffect", "frameRateCap": 30}]},
  {"name": "CinematicCamera", "active": false,
   "components": [{"type": "Camera"}, {"type": "RetroEffect", "frameRateCap": 60}]}
]})";

TEST(RetroEffectTest, CapBecomesTheTargetFrameRateEveryFrame) {
    struct Case {
        int cap, target;
    };
    // A positive cap passes through unchanged, while zero or a negative cap becomes -1, so -7 ends
    // as -1.
    for (const Case c : {Case{30, 30}, Case{60, 60}, Case{-1, -1}, Case{0, -1}, Case{-7, -1}}) {
        SCOPED_TRACE(c.cap);
        test::Harness h;
        ASSERT_EQ(h.Load(kCameras), "");
        h.Get<RetroEffect>("PlayerCamera")->frameRateCap = c.cap;
        h.Frames(1);
        EXPECT_EQ(h.engine->time.targetFrameRate, c.target);
        // Something else changing the rate is overridden in the next frame.
        h.engine->time.targetFrameRate = 144;
        h.Frames(1);
        EXPECT_EQ(h.engine->time.targetFrameRate, c.target);
    }
}

TEST(RetroEffectTest, OnlyActiveEffectsApplyUntilAskedDirectly) {
    test::Harness h;
    ASSERT_EQ(h.Load(kCameras), "");
    h.Frames(2);
    EXPECT_EQ(h.engine->time.targetFrameRate, 30);  // the inactive cinematic camera's 60 is not applied

    auto* fx = h.Get<RetroEffect>("PlayerCamera");
    fx->frameRateCap = 60;
    fx->ApplyChanges();
    EXPECT_EQ(h.engine->time.targetFrameRate, 60);  // at once, not at the next update
    // The two frames above had already applied the cap of 30, yet the count is 1: it covers the
    // direct call, not the per-frame work.
    EXPECT_EQ(fx->applyCount(), 1);

    // With its camera switched off the last applied rate stays.
    h.Find("PlayerCamera")->SetActive(false);
    h.engine->time.targetFrameRate = 45;
    h.Frames(2);
    EXPECT_EQ(h.engine->time.targetFrameRate, 45);
}

TEST(RetroEffectTest, PictureShowsCurrentPropertiesWithinRange) {
    test::Harness h;
    ASSERT_EQ(h.Load(kCameras), "");
    auto* fx = h.Get<RetroEffect>("PlayerCamera");
    struct Case {
        int fade, shownFade;
        float darkness;
        float red, shownRed;
    };
    // Fade is clamped to 0..25 and darkness is the clamped fade over 25, so 12 gives 0.48 and 30
    // gives 1. Negative or non-finite red reads as 0.
    for (const Case c :
         {Case{25, 25, 1.0f, 3, 3}, Case{0, 0, 0.0f, 0, 0}, Case{12, 12, 0.48f, 0.69f, 0.69f},
          Case{30, 25, 1.0f, -1, 0}, Case{-3, 0, 0.0f, NAN, 0}, Case{5, 5, 0.2f, INFINITY, 0}}) {
        SCOPED_TRACE(c.fade);
        fx->subtractFade = c.fade;
        fx->redEmphasis = c.red;
        EXPECT_EQ(fx->appliedSubtractFade(), c.shownFade);
        EXPECT_FLOAT_EQ(fx->appliedDarkness(), c.darkness);
        EXPECT_FLOAT_EQ(fx->appliedRedEmphasis(), c.shownRed);
    }
}

}  // namespace
}  // namespace eng
