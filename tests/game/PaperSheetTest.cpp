/*
 * Opens every listed note of the house scene at several screen sizes and checks that its text can
 * be read and its sheet fits the screen. Unlike the small fixture scenes of other tests, this one
 * loads the game's scene 2, with the preferences set first. All combinations share that one loaded
 * scene, so each pass must close its note completely before the next begins.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameplayFixture.h"
#include "game/interactables/Paper.h"
#include "platform/localization/LocalizedText.h"
#include "platform/render/MeshRenderer.h"
#include "platform/uikit/UI.h"

namespace {

using gameplay_test::GameplayScene;

struct HousePapers : GameplayScene {
    void SetUp() override {
        // Preferences go in before the load, so whatever reads them while the scene starts already
        // sees these values.
        h.engine->prefs.SetInt("PlaySettings_LastGameDifficulty", 2);
        h.engine->prefs.SetInt("PlaySettings_TipSystem", 0);
        eng::Error err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
        h.Frames(2);
    }
};

struct ScreenSize {
    int width, height;
};
const ScreenSize kScreens[] = {{1280, 720}, {1170, 540}, {540, 1170}};

// Each note of the house, read on a landscape and a portrait screen: its text shows on a sheet that stays on
// screen, clear of the close button, and goes away with it.
TEST_F(HousePapers, EveryNoteShowsItsTextOnScreenWhileRead) {
    const char* notes[] = {"House/Hall/HallNote", "House/Study/StudyNote", "House/Basement/WorkbenchNote"};
    for (const char* note : notes)
        for (const ScreenSize& s : kScreens) {
            SCOPED_TRACE(std::string(note) + " at " + std::to_string(s.width) + "x" +
                         std::to_string(s.height));
            // The size is changed while the note is closed, so the sheet is laid out for the new
            // screen when it opens.
            h.engine->screen.width = s.width;
            h.engine->screen.height = s.height;
            ASSERT_NE(h.Get<Paper>(note), nullptr);
            Paper& paper = *h.Get<Paper>(note);
            ASSERT_TRUE(paper.Sheet) << "a sheet to read";
            EXPECT_FALSE(paper.Sheet->activeSelf()) << "hidden until read";
            paper.Interact();
            // Gives the copy time to reach the reading pose, because the sheet is checked only
            // once the flight is over.
            h.Seconds(1.1f);
            ASSERT_TRUE(paper.Sheet->activeInHierarchy());
            const eng::Label* text = nullptr;
            // Takes the first direct child that carries a label. If none does, text ends up null
            // and the assertion below stops the test.
            for (eng::GameObject* c : paper.Sheet->children())
                if ((text = c->GetComponent<eng::Label>())) break;
            ASSERT_NE(text, nullptr);
            const auto* entry = text->gameObject().GetComponent<eng::LocalizedText>();
            ASSERT_NE(entry, nullptr);
            EXPECT_GT(text->text.size(), 80u) << "the note's own words, from the string table";
            // Finding the entry's name within the text would mean that the lookup fell back to the
            // key and no translation was shown.
            EXPECT_EQ(text->text.find(entry->entry), std::string::npos) << "not the bare entry name";
            // Font size is in layout units, so it is multiplied by the vertical screen scale. A
            // size of 20 at a scale of 0.8 gives 16 pixels, which just passes.
            const float letters =
                text->fontSize * text->gameObject().GetComponent<eng::UIRect>()->ScreenScale().y;
            EXPECT_GE(letters, 16) << "letters of a readable size in screen pixels";

            const eng::Rect r = paper.Sheet->GetComponent<eng::UIRect>()->ScreenRect();
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, s.width);
            EXPECT_LE(r.y + r.h, s.height);
            // On the 1280 wide screen the sheet needs at least 512 pixels, on the 540 wide one
            // 216.
            EXPECT_GE(r.w, s.width * 0.4f) << "wide enough to read";
            const eng::Rect close = paper.CloseButton->GetComponent<eng::UIRect>()->ScreenRect();
            // Here y grows downwards, so the sheet's lower edge is y + h and must not pass the
            // button's top.
            EXPECT_LE(r.y + r.h, close.y) << "the close button below the sheet, not on it";

            const auto* copy = paper.paperTransform->GetComponent<eng::MeshRenderer>();
            ASSERT_NE(copy, nullptr);
            EXPECT_FALSE(copy->enabled()) << "no edge of the copy round the sheet";

            paper.Interact();
            h.Frames(1);
            EXPECT_FALSE(paper.Sheet->activeSelf()) << "closing takes the sheet away at once";
            EXPECT_TRUE(copy->enabled()) << "and the copy flies back in sight";
            // Waits for the copy to fly back, so the next screen size starts with the note at rest
            // and usable again.
            h.Seconds(1.1f);
        }
}

}  // namespace
