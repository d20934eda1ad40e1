/*
 * Drives the loading, main menu and gameplay scenes (build indices 0, 1 and 2) and checks that
 * choices made on screen reach the stored preferences and the running systems. Launch goes from
 * the loading scene to the menu, and Click presses a control through the input queue as a pointer
 * would, after making sure it is the one on top. Each press runs a frame, so its effect can be
 * read from labels, panels and preferences right after it. The last test skips the menu and loads
 * the gameplay scene with preferences already stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/camera/RetroEffect.h"
#include "platform/device/Device.h"
#include "platform/render/RenderSettings.h"
#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

namespace {

// The shipped loading and main menu scenes, driven through presses on their controls.
struct App : ::testing::Test {
    test::Harness h;
    void Launch() {
        ASSERT_TRUE(h.engine->LoadScene(0));
        // The change of scene takes some frames, so it is polled for up to 60 of them; the check
        // after the loop tells arrival from running out.
        for (int i = 0; i < 60 && Scene() != 1; ++i) h.Frames(1);
        ASSERT_EQ(Scene(), 1);
        h.Frames(5);  // the loading panel lifts once the texts are in
    }
    // Returns -1 while no scene is active, which matches no build index, so the waiting loops
    // simply go on.
    int Scene() { return h.engine->activeScene() ? h.engine->activeScene()->buildIndex() : -1; }
    // Fails when the control is missing, hidden or covered, so a press cannot land on something
    // else and let the test pass. It is void because the fatal checks return from the function
    // they stand in.
    void Click(const std::string& name) {
        auto* o = h.Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(eng::UISystem::Reachable(*o)) << name << " is hidden or covered";
        const eng::Vec2 at = o->GetComponent<eng::UIRect>()->ScreenRect().Center();
        // The hit test must return this very object: another control lying over the centre would
        // receive the press instead.
        ASSERT_EQ(h.engine->Get<eng::UISystem>()->HitTest(at), o)
            << name << " is not the top control at its centre";
        h.engine->input.QueuePress(at);
        // The press is only queued above; this frame delivers it.
        h.Frames(1);
    }
    std::string Text(const std::string& name) { return h.Get<eng::Label>(name)->text; }
    float Alpha(const std::string& panel) { return h.Get<eng::Panel>(panel)->alpha; }
};

TEST_F(App, LaunchReachesTheMenuWithTheFirstStartDefaults) {
    Launch();
    auto& p = h.engine->prefs;
    EXPECT_EQ(p.GetInt("PlaySettings_LastGameDifficulty"), 2);
    EXPECT_EQ(p.GetInt("Settings_FOG"), 1);
    EXPECT_EQ(p.GetInt("PlaySettings_TipSystem"), 1);
    EXPECT_FALSE(h.Get<eng::Toggle>("RemoveAdsToggle")->isOn);
    EXPECT_EQ(Text("DifficultyName"), "Normal");
    EXPECT_EQ(Alpha("MenuCanvas/Loading"), 0.0f);
    ASSERT_NE(h.Find("InternetGate"), nullptr) << "the gate came along from the loading scene";
    // Addresses are compared: the gate has to live in the engine's persistent scene itself, which
    // is why it outlasts the loading scene.
    EXPECT_EQ(&h.Find("InternetGate")->scene(), &h.engine->persistentScene());
}

TEST_F(App, SettingsControlsReachTheGraphicsAndFogSettings) {
    Launch();
    Click("SettingsButton");
    EXPECT_EQ(Alpha("MenuCanvas/Settings"), 1.0f);
    const struct {
        const char* button;
        const char* label;
        const char* text;
    } steps[] = {
        {"QualityLow", "QualityText", "Current: Low"},
        {"QualityHigh", "QualityText", "Current: High"},
        {"QualityMedium", "QualityText", "Current: Medium"},
        {"FrameRate30", "FrameRateText", "Current: 30"},
        {"FrameRateNone", "FrameRateText", "Current: No cap"},
        {"FrameRate60", "FrameRateText", "Current: 60"},
        {"ParticlesOff", "ParticleText", "Current: Off"},
        {"ParticlesOn", "ParticleText", "Current: On"},
    };
    // Each label must follow its button at once. The quality steps end on Medium, the value
    // expected in the preferences below.
    for (auto& s : steps) {
        Click(s.button);
        EXPECT_EQ(Text(s.label), s.text) << s.button;
    }
    EXPECT_EQ(h.engine->prefs.GetString("Settings_GraphicQuality"), "Medium");
    // Read before the press, so the checks hold for either starting state: fog on gives a stored 0
    // and no fog, fog off the reverse.
    const bool fog = h.Get<eng::Toggle>("FogToggle")->isOn;
    Click("FogToggle");
    EXPECT_EQ(h.engine->Get<eng::RenderSettings>()->fogEnabled, !fog);
    EXPECT_EQ(h.engine->prefs.GetInt("Settings_FOG"), fog ? 0 : 1);
    Click("CloseSettings");
    EXPECT_EQ(Alpha("MenuCanvas/Settings"), 0.0f);
}

// The fog choice has two switches, the settings' fog and the play settings' lighter mode; each opens on
// what is stored, including what the other one just changed.
TEST_F(App, BothFogSwitchesOpenOnTheStoredChoice) {
    // Stored before Launch, because the first start's default of 1 must not replace a choice that
    // is already there.
    h.engine->prefs.SetInt("Settings_FOG", 0);
    Launch();
    auto isOn = [&](const char* toggle) { return h.Get<eng::Toggle>(toggle)->isOn; };
    Click("SettingsButton");
    EXPECT_FALSE(isOn("FogToggle")) << "fog 0 was stored";
    EXPECT_FALSE(h.engine->Get<eng::RenderSettings>()->fogEnabled);
    Click("FogToggle");
    EXPECT_EQ(h.engine->prefs.GetInt("Settings_FOG"), 1);
    Click("CloseSettings");
    Click("PlayButton");
    EXPECT_TRUE(isOn("LighterModeToggle")) << "the fog switch turned the stored choice on";
    Click("LighterModeToggle");
    EXPECT_EQ(h.engine->prefs.GetInt("Settings_FOG"), 0);
    Click("BackButton");
    // Opening the settings again has to read the store anew, since this toggle was last left on.
    Click("SettingsButton");
    EXPECT_FALSE(isOn("FogToggle")) << "lighter mode turned the stored choice off";
}

TEST_F(App, VolumeSlidersStoreAndApplyTheirCategory) {
    Launch();
    EXPECT_FLOAT_EQ(h.Get<eng::Slider>("MusicSlider")->value, 0.4f) << "the first run's volume is shown";
    EXPECT_FLOAT_EQ(h.Get<eng::AudioSource>("Menu/MenuMusic")->volume, 0.4f);
    Click("SettingsButton");
    const struct {
        const char* slider;
        const char* key;
        float at;
    } cases[] = {{"MusicSlider", "Settings_Music", 0.25f},
                 {"SFXSlider", "Settings_SFX", 0.75f},
                 {"AmbienceSlider", "Settings_AMBIENCE", 0.5f}};
    for (auto& c : cases) {
        const eng::Rect r = h.Get<eng::UIRect>(c.slider)->ScreenRect();
        // Pressing partway along the track sets the value directly: on a slider 200 wide starting
        // at x = 100, 0.25 means a press at x = 150.
        h.engine->input.QueuePress({r.x + c.at * r.w, r.y + r.h / 2});
        h.Frames(1);
        EXPECT_NEAR(h.engine->prefs.GetFloat(c.key), c.at, 0.01f) << c.slider;
    }
    // Both sources are read after all three sliders were moved, so each must have kept its own
    // category's volume and not the last one set.
    EXPECT_NEAR(h.Get<eng::AudioSource>("Menu/MenuMusic")->volume, 0.25f, 0.01f);
    EXPECT_NEAR(h.Get<eng::AudioSource>("Menu")->volume, 0.75f, 0.01f) << "the menu's own sounds are effects";
}

TEST_F(App, PlaySettingsControlsAndStart) {
    Launch();
    Click("PlayButton");
    EXPECT_EQ(Alpha("MenuCanvas/PlaySettings"), 1.0f);
    Click("DifficultyRight");
    EXPECT_EQ(Text("DifficultyName"), "Hard");
    Click("DifficultyRight");
    EXPECT_EQ(Text("DifficultyName"), "Ghost");
    EXPECT_TRUE(h.Find("Rules0")->activeSelf());
    Click("DifficultyLeft");
    EXPECT_EQ(Text("DifficultyName"), "Hard");
    // Stored as a number, where Normal is 2 and Hard is 3; it follows the arrows before the game
    // is started.
    EXPECT_EQ(h.engine->prefs.GetInt("PlaySettings_LastGameDifficulty"), 3);
    Click("TipsToggle");
    EXPECT_EQ(h.engine->prefs.GetInt("PlaySettings_TipSystem"), 0);
    Click("LighterModeToggle");
    EXPECT_EQ(h.engine->prefs.GetInt("Settings_FOG"), 0);
    Click("BackButton");
    EXPECT_EQ(Alpha("MenuCanvas/PlaySettings"), 0.0f);
    // The panel was closed by the back button, and Click accepts only controls that can be
    // reached, so it must be opened again before starting.
    Click("PlayButton");
    Click("StartButton");
    EXPECT_EQ(Alpha("MenuCanvas/Loading"), 1.0f);
    for (int i = 0; i < 60 && Scene() != 2; ++i) h.Frames(1);
    EXPECT_EQ(Scene(), 2);
}

// Both editions must give the same result. The preferences are written before the scene loads
// because they are applied as it starts.
TEST(GameplayScene, StartAppliesTheStoredGraphicsAndThePlatformSide) {
    for (bool premium : {false, true}) {
        eng::EngineOptions o;
        o.premiumEdition = premium;
        test::Harness h(o);
        h.engine->prefs.SetInt("Settings_FrameRate", 30);
        h.engine->prefs.SetInt("Settings_Particle", 0);
        ASSERT_TRUE(h.engine->LoadScene(2));
        h.Frames(1);
        SCOPED_TRACE(premium ? "premium" : "with ads");
        // The stored cap must arrive in two places, the camera's effect and the engine's own
        // target rate.
        EXPECT_EQ(h.Get<eng::RetroEffect>("Player/PlayerCamera")->frameRateCap, 30);
        EXPECT_EQ(h.engine->time.targetFrameRate, 30);
        EXPECT_TRUE(h.Find("HUD/Gameplay/MoveStick")->activeSelf());
        // Checked through the hierarchy, so a disabled parent counts too, while the stick above is
        // checked by its own flag.
        EXPECT_FALSE(h.Find("Platform/DesktopPlayer")->activeInHierarchy());
        EXPECT_FALSE(h.engine->input.cursorLocked) << "the desktop controller never took the pointer";
        // Exactly one line, so the stick's state is set once during the start.
        EXPECT_EQ(h.logs->Count("MoveStick Status: True"), 1);
    }
}

}  // namespace
