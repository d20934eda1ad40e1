/*
 * Follows a paper through its whole cycle: used, copy flown to the reading pose, closed by its
 * button, copy flown back, usable again. The tests check at each stage which objects are visible,
 * whether the paper can be targeted and whether the shared HUD is released. Each flight is over
 * within the second that the tests let pass, so checks after a single frame see the state in
 * mid-flight.
 */
#include <gtest/gtest.h>

#include "PuzzleHouse.h"
#include "game/interactables/Drawer.h"
#include "game/interactables/Paper.h"
#include "game/player/GameplayCanvasHandler.h"

namespace {

using interact_test::House;

struct Papers : House {
    Paper& paper(const char* name) { return get<Paper>(name); }
    bool shown(const char* object) { return h.Find(object)->activeSelf(); }
    bool interactAllowed() { return !get<GameplayCanvasHandler>("HUD").disableInteractButtons; }
    // Compares position and rotation with a named pose object. A quaternion and its negative
    // describe the same rotation, so the absolute value of the dot product is used, and 1 means
    // equal.
    void ExpectAt(const char* copy, const char* pose) {
        const eng::Transform& c = h.Find(copy)->transform;
        const eng::Transform& p = h.Find(pose)->transform;
        EXPECT_NEAR(glm::distance(c.position(), p.position()), 0.0f, 1e-5f) << copy << " at " << pose;
        EXPECT_NEAR(std::abs(glm::dot(c.rotation(), p.rotation())), 1.0f, 1e-5f) << copy << " at " << pose;
    }
};

TEST_F(Papers, ReadingFliesTheCopyInAndTheCloseButtonFliesItBack) {
    EXPECT_FALSE(shown("CloseA")) << "hidden at creation";
    Use("PaperA");
    // Layer 0 takes the paper out of targeting at once, before any frame. It returns to layer 7
    // only after the copy is home.
    EXPECT_EQ(layer("PaperA"), 0) << "no target while read";
    h.Frames(1);
    // isPaperClosed is true from the moment reading begins until the close button is pressed. The
    // other tests rely on it in that sense.
    EXPECT_TRUE(paper("PaperA").isPaperClosed);
    EXPECT_TRUE(shown("PaperACopy"));
    EXPECT_FALSE(shown("PaperA/Sparkle"));
    EXPECT_FALSE(shown("Crosshair"));
    EXPECT_FALSE(shown("InteractButton"));
    EXPECT_FALSE(interactAllowed());
    EXPECT_FALSE(shown("CloseA")) << "not before the copy has arrived";
    h.Seconds(1.0f);
    ExpectAt("PaperACopy", "ReadingPose");
    EXPECT_TRUE(shown("CloseA"));

    // Closing acts in two steps: the HUD comes back and the button goes within a frame, but the
    // paper itself stays untargetable until the flight ends.
    get<eng::Button>("CloseA").Press();
    h.Frames(1);
    EXPECT_FALSE(paper("PaperA").isPaperClosed);
    EXPECT_FALSE(shown("CloseA"));
    EXPECT_TRUE(shown("Crosshair"));
    EXPECT_TRUE(interactAllowed());
    Look("PaperA");
    EXPECT_EQ(target(), nullptr) << "not a target until the copy is back";
    h.Seconds(1.0f);
    ExpectAt("PaperACopy", "PaperAStart");
    EXPECT_FALSE(shown("PaperACopy"));
    EXPECT_EQ(layer("PaperA"), 7);
    Look("PaperA");
    EXPECT_EQ(target(), h.Find("PaperA"));

    Use("PaperA");
    h.Frames(1);
    EXPECT_TRUE(shown("PaperACopy")) << "read as often as wanted";
    EXPECT_FALSE(shown("PaperA/Sparkle")) << "the sparkle never comes back";
}

TEST_F(Papers, WhileReadingOtherObjectsStayUsableWithoutTheButton) {
    Use("PaperA");
    h.Seconds(1.1f);
    Look("Drawer");
    EXPECT_EQ(target(), h.Find("Drawer"));
    // Reading hides the on-screen button but does not stop targeting, so the key remains a second
    // way to act on other objects.
    EXPECT_FALSE(shown("InteractButton"));
    Press(eng::Key::E);
    EXPECT_TRUE(get<Drawer>("Drawer").drawerStatus) << "the E key still acts";
    EXPECT_TRUE(paper("PaperA").isPaperClosed) << "and the paper stays open";
}

TEST_F(Papers, TwoOpenPapersShareTheHud) {
    Use("PaperA");
    h.Seconds(1.1f);
    // The second paper is opened while the first is still being read, and each keeps its own close
    // button.
    Use("PaperB");
    h.Seconds(1.1f);
    EXPECT_TRUE(shown("CloseA"));
    EXPECT_TRUE(shown("CloseB"));
    get<eng::Button>("CloseA").Press();
    h.Frames(1);
    EXPECT_TRUE(shown("Crosshair"));
    // The HUD flag is shared and not counted per reader: closing A clears it although B is still
    // open.
    EXPECT_TRUE(interactAllowed()) << "closing either paper gives the HUD back";
    EXPECT_TRUE(paper("PaperB").isPaperClosed);
    EXPECT_TRUE(shown("CloseB"));
}

}  // namespace
