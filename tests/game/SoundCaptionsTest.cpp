#include "game/ui/SoundCaptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <ostream>
#include <string>
#include <vector>

#include "game/core/PlayerPrefsHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Device.h"
#include "platform/localization/Localization.h"
#include "platform/prefs/PrefStore.h"
#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

namespace {

using Rows = std::vector<std::string>;

struct Words {
    const char* language;
    const char* stepsLeft;
    const char* stepsRight;
    const char* chase;
    const char* chaseStops;
    const char* motorRight;
};
void PrintTo(const Words& w, std::ostream* os) {
    *os << w.language;
}

// A room with a listener, the killer's steps on its left, music in the head and a door far off; a HUD with
// two caption rows and the settings' switch.
struct Captions : ::testing::TestWithParam<Words> {
    test::Harness h;
    eng::AudioSystem* audio = nullptr;
    SoundCaptions* captions = nullptr;

    void SetUp() override {
        audio = h.engine->Get<eng::AudioSystem>();
        h.engine->prefs.SetString(eng::Localization::kLanguagePref, GetParam().language);
        ASSERT_EQ(h.LoadFixture("captions.json"), "");
        captions = h.Get<SoundCaptions>("HUD/Captions");
        ASSERT_TRUE(captions);
        h.Frames(2);  // the tables are in
    }
    eng::AudioSource& Src(const char* name) { return *h.Get<eng::AudioSource>(name); }
    // A walker's steps: one short step every half second for `seconds`.
    void Steps(float seconds) {
        for (float t = 0; t < seconds; t += 0.5f) {
            Src("Steps").PlayOneShot(audio->Find("footstep_wood"));
            h.Seconds(0.5f);
        }
    }
    int Logged(const std::string& text) { return h.logs->Count("Caption shown: " + text); }
};

TEST_P(Captions, ShowWhatSoundsWithItsSideWhileItPlaysAndItsEndingOnceItStops) {
    const Words& w = GetParam();
    // Off until the player switches them on: the chase music plays uncaptioned.
    EXPECT_FALSE(captions->captionsOn);
    Src("Music").PlayOneShot(audio->Find("music_chase"));
    h.Seconds(0.5f);
    EXPECT_EQ(captions->Shown(), (Rows{"", ""}));
    EXPECT_EQ(h.logs->Count("Caption shown"), 0);
    Src("Music").Stop();
    h.Get<eng::Toggle>("HUD/CaptionsToggle")->SetIsOn(true);
    EXPECT_EQ(h.engine->prefs.GetInt(PlayerPrefsHandler::PKEY_SETTINGS_CAPTIONS), 1);
    EXPECT_TRUE(captions->captionsOn);

    // The steps read as one caption across the silences between them, logged once.
    Steps(2);
    EXPECT_EQ(captions->Shown(), (Rows{w.stepsLeft, ""}));
    EXPECT_EQ(Logged(w.stepsLeft), 1);

    // A door too far off to be heard gets no caption; the music, newest, takes the bottom row.
    Src("FarDoor").PlayOneShot(audio->Find("door_open"));
    Src("Music").PlayOneShot(audio->Find("music_chase"));
    Steps(1);
    EXPECT_EQ(captions->Shown(), (Rows{w.chase, w.stepsLeft}));

    // Turned round, the steps are on the other side.
    h.Find("Ears")->transform.SetEulerAngles({0, 180, 0});
    Steps(1);
    EXPECT_EQ(captions->Shown(), (Rows{w.chase, w.stepsRight}));
    EXPECT_EQ(Logged(w.stepsRight), 1);

    // Both stop: they linger a moment, then the music's ending shows, and then nothing.
    Src("Music").Stop();
    h.Seconds(0.5f);
    EXPECT_EQ(captions->Shown(), (Rows{w.chase, w.stepsRight}));
    h.Seconds(1);
    EXPECT_EQ(captions->Shown(), (Rows{w.chaseStops, ""}));
    EXPECT_EQ(Logged(w.chaseStops), 1);
    h.Seconds(2.6f);
    EXPECT_EQ(captions->Shown(), (Rows{"", ""}));
    EXPECT_EQ(h.logs->Count("Caption shown"), 4) << "nothing else, the far door included, was captioned";
}

// The killer's motor and its steps come from one place: the steps starting on an edge take the side the
// motor already names there, rather than the next one round.
TEST_P(Captions, TwoSoundsFromOnePlaceNameOneSide) {
    const Words& w = GetParam();
    h.Get<eng::Toggle>("HUD/CaptionsToggle")->SetIsOn(true);
    h.Find("Ears")->transform.SetEulerAngles({0, 140, 0});  // the motor 130° round to the right
    Src("Hum").Play();
    h.Seconds(0.5f);
    EXPECT_EQ(captions->Shown()[0], w.motorRight);
    h.Find("Ears")->transform.SetEulerAngles({0, 130, 0});  // 140°: past the edge, it stays on the right
    h.Seconds(0.5f);
    Steps(1);
    EXPECT_EQ(captions->Shown(), (Rows{w.stepsRight, w.motorRight}));
    EXPECT_EQ(h.logs->Count("Caption shown"), 2);
}

TEST_P(Captions, SwitchedOffTheyGoAtOnceAndTheStoredChoiceComesBack) {
    h.Get<eng::Toggle>("HUD/CaptionsToggle")->SetIsOn(true);
    Steps(1);
    EXPECT_EQ(captions->Shown()[0], GetParam().stepsLeft);
    h.Get<eng::Toggle>("HUD/CaptionsToggle")->SetIsOn(false);
    EXPECT_EQ(captions->Shown(), (Rows{"", ""}));
    EXPECT_EQ(h.engine->prefs.GetInt(PlayerPrefsHandler::PKEY_SETTINGS_CAPTIONS), 0);
    Steps(1);
    EXPECT_EQ(captions->Shown(), (Rows{"", ""}));

    h.engine->prefs.SetInt(PlayerPrefsHandler::PKEY_SETTINGS_CAPTIONS, 1);
    ASSERT_EQ(h.LoadFixture("captions.json"), "");
    h.Frames(2);
    EXPECT_TRUE(h.Get<eng::Toggle>("HUD/CaptionsToggle")->isOn);
    EXPECT_TRUE(h.Get<SoundCaptions>("HUD/Captions")->captionsOn);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Captions,
    ::testing::Values(Words{"en", "\u2190 Heavy footsteps, left", "Heavy footsteps, right \u2192",
                            "\u266a Chase music", "\u266a Chase music stops", "Motor whirring, right \u2192"},
                      Words{"es", "\u2190 Pasos pesados, a la izquierda",
                            "Pasos pesados, a la derecha \u2192", "\u266a M\u00fasica de persecuci\u00f3n",
                            "\u266a Cesa la m\u00fasica de persecuci\u00f3n",
                            "Zumbido de motor, a la derecha \u2192"}),
    [](const auto& info) { return std::string(info.param.language); });

}  // namespace

namespace {

bool Meet(const eng::Rect& a, const eng::Rect& b) {
    return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > 1 &&
           std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > 1;
}

// The house's HUD with every row of captions in use, its bands and not only their words: clear of the
// controls it names, the crosshair, the tip line and the top corners, and on the screen, held sideways and
// upright.
TEST(ShippedCaptions, EveryRowKeepsClearOfTheControlsTheCrosshairAndTheTipAtEachScreenShape) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1170, 540}, std::pair{540, 1170}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        test::Harness t;
        t.engine->Get<eng::Device>()->SetNativeResolution(w, h);
        t.engine->prefs.SetInt(PlayerPrefsHandler::PKEY_SETTINGS_CAPTIONS, 1);
        t.engine->prefs.SetInt(PlayerPrefsHandler::PKE_PLAYSET_TIPS, 1);
        t.engine->prefs.SetInt(PlayerPrefsHandler::PKE_PlAYSET_LASTDIFF, 2);
        ASSERT_TRUE(t.engine->LoadScene(2));
        t.Seconds(9);  // the opening fade, and the first tip showing
        auto* audio = t.engine->Get<eng::AudioSystem>();
        t.Get<eng::AudioSource>("Systems/Sound/Music")->PlayOneShot(audio->Find("music_chase"));
        t.Get<eng::AudioSource>("Systems/Sound/SFX")->PlayOneShot(audio->Find("detect_sting"));
        t.Get<eng::AudioSource>("House/StorageDoor")->PlayOneShot(audio->Find("door_open"));
        t.Frames(2);
        auto* captions = t.Get<SoundCaptions>("HUD/Captions");
        ASSERT_TRUE(captions);
        std::vector<eng::Rect> clear;
        for (auto& o : captions->keepClearOf)
            if (o && o->activeInHierarchy()) clear.push_back(o->GetComponent<eng::UIRect>()->ScreenRect());
        for (const char* other : {"HUD/Gameplay/Crosshair", "HUD/NormalTip", "HUD/Gameplay/HideCounter",
                                  "HUD/Gameplay/PauseButton", "HUD/Gameplay/TipsButton"}) {
            eng::GameObject* o = t.Find(other);
            ASSERT_TRUE(o && o->activeInHierarchy()) << other;
            clear.push_back(o->GetComponent<eng::UIRect>()->ScreenRect());
        }
        // The name under the crosshair and the notices below it, wherever they show.
        for (const char* other : {"HUD/Gameplay/Names/TargetName", "HUD/Gameplay/Names/Notice"}) {
            eng::GameObject* o = t.Find(other);
            ASSERT_TRUE(o) << other;
            clear.push_back(o->GetComponent<eng::UIRect>()->ScreenRect());
        }
        const float sw = static_cast<float>(t.engine->screen.width),
                    sh = static_cast<float>(t.engine->screen.height);
        int rows = 0;
        for (auto& row : captions->lines) {
            if (!row->activeSelf()) continue;
            ++rows;
            const eng::Rect r = row->GetComponent<eng::UIRect>()->ScreenRect();
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= sw && r.y + r.h <= sh) << row->Path();
            for (const eng::Rect& c : clear)
                EXPECT_FALSE(Meet(r, c))
                    << row->Path() << " [" << r.x << "," << r.y << " " << r.w << "x" << r.h << "] covers ["
                    << c.x << "," << c.y << " " << c.w << "x" << c.h << "]";
            EXPECT_GE(row->GetComponent<eng::Label>()->ScreenFontSize() * static_cast<float>(w) / sw, 16.0f);
        }
        EXPECT_EQ(rows, 3);
    }
}

}  // namespace
