/*
 * Loads the menu fixture with different stored preferences and checks, a frame later, which
 * particle objects are active, what cap each RetroEffect holds and what frame rate the engine aims
 * for. Preferences go in before LoadFixture because they are taken up as the scene starts. The
 * second test pins that timing down by changing them during play and then loading again.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/camera/RetroEffect.h"
#include "platform/render/ParticleEmitter.h"
#include "support/TestSupport.h"

namespace {

TEST(GraphicSettingsSetter, AppliesStoredChoicesWhenTheSceneStarts) {
    const struct {
        std::optional<int> particle, frameRate;
        bool particlesOn;
        int cap;
        int applies;  // a stored cap is applied twice in a row
    } cases[] = {
        {std::nullopt, std::nullopt, true, 60, 1},
        {0, 30, false, 30, 2},
        {1, -1, true, -1, 2},
        {2, 60, true, 60, 2},
        {0, std::nullopt, false, 60, 1},
        {std::nullopt, 45, true, 45, 2},  // stored values are applied unchecked
    };
    for (auto& c : cases) {
        test::Harness h;
        // An empty optional leaves its key unset, so those rows test the defaults: particles on
        // and a cap of 60.
        if (c.particle) h.engine->prefs.SetInt("Settings_Particle", *c.particle);
        if (c.frameRate) h.engine->prefs.SetInt("Settings_FrameRate", *c.frameRate);
        ASSERT_EQ(h.LoadFixture("menu_graphics_setter.json"), "");
        h.Frames(1);
        SCOPED_TRACE(testing::Message()
                     << "particle " << c.particle.value_or(-99) << " rate " << c.frameRate.value_or(-99));
        EXPECT_EQ(h.Find("Fire")->activeSelf(), c.particlesOn);
        EXPECT_EQ(h.Find("Candles")->activeSelf(), c.particlesOn);
        EXPECT_EQ(eng::ParticleEmitter::ParticlesEnabled(*h.engine), c.particlesOn);

        auto* camA = h.Get<eng::RetroEffect>("CamA");
        EXPECT_EQ(camA->frameRateCap, c.cap);
        EXPECT_EQ(camA->applyCount(), c.applies);
        EXPECT_EQ(h.Get<eng::RetroEffect>("CamC")->frameRateCap, c.cap) << "own flag active, parent inactive";
        EXPECT_EQ(h.Get<eng::RetroEffect>("CamB")->frameRateCap, 45) << "an inactive effect keeps its cap";
        EXPECT_EQ(h.Get<eng::RetroEffect>("CamB")->applyCount(), 0);
        // A positive cap becomes the target as it is, such as 45 giving 45; the stored -1 stays on
        // the effect and gives a target of -1.
        EXPECT_EQ(h.engine->time.targetFrameRate, c.cap > 0 ? c.cap : -1);
    }
}

TEST(GraphicSettingsSetter, ChoicesChangedDuringPlayWaitForTheNextScene) {
    test::Harness h;
    ASSERT_EQ(h.LoadFixture("menu_graphics_setter.json"), "");
    h.Frames(1);
    h.engine->prefs.SetInt("Settings_Particle", 0);
    h.engine->prefs.SetInt("Settings_FrameRate", 30);
    h.Frames(5);
    EXPECT_TRUE(h.Find("Fire")->activeSelf());
    EXPECT_EQ(h.Get<eng::RetroEffect>("CamA")->frameRateCap, 60);
    // The same harness loads the scene again, so the preferences set during play are still stored
    // and now take effect.
    ASSERT_EQ(h.LoadFixture("menu_graphics_setter.json"), "");
    h.Frames(1);
    EXPECT_FALSE(h.Find("Fire")->activeSelf());
    EXPECT_EQ(h.Get<eng::RetroEffect>("CamA")->frameRateCap, 30);
}

}  // namespace
