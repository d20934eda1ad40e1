/*
 * Aims the player camera at named objects of one scene and checks what the view ray selects: the
 * target held by PlayerHandler, the object's highlight, and the interact button with its icon.
 * Look turns the camera and runs a single frame, so the checks after it see that frame's result.
 * Each test starts with the ray on nothing, and the later ones act on the target through the E key
 * or the button.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "game/player/GameplayCanvasHandler.h"
#include "game/player/ObjectHighlighter.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/render/MeshRenderer.h"

namespace {

using gameplay_test::GameplayScene;

struct Targeting : GameplayScene {
    void SetUp() override {
        Load(2, 0, "game_interaction.json");
        EXPECT_FALSE(buttonShown()) << "hidden at creation";
        Look(nullptr);
    }
    /// Turns the view ray towards an object (or straight down, at nothing) and runs one frame.
    void Look(const char* object) {
        // The ray is aimed at the object's transform position, which must differ from the
        // camera's, since a zero direction cannot be normalized.
        eng::GameObject& cam = *h.Find("PlayerCamera");
        const eng::Vec3 dir =
            object ? h.Find(object)->transform.position() - cam.transform.position() : eng::Vec3(0, -1, 0);
        // The up vector must not be parallel to the view direction. Straight down, |y| equals the
        // full length and exceeds 0.99 of it, so Z serves as up; otherwise Y does. Scaling by the
        // length keeps the test valid for a direction not yet normalized.
        cam.transform.SetRotation(eng::LookRotation(
            glm::normalize(dir),
            std::abs(dir.y) > 0.99f * glm::length(dir) ? eng::Vec3(0, 0, 1) : eng::Vec3(0, 1, 0)));
        h.Frames(1);
    }
    PlayerHandler& player() { return get<PlayerHandler>("Player"); }
    // Gives the object owning the targeted component, or null without a target, so it compares
    // directly with h.Find.
    eng::GameObject* target() {
        auto* c = player().interactableObject.component();
        return c ? &c->gameObject() : nullptr;
    }
    bool buttonShown() { return h.Find("InteractButton")->activeSelf(); }
    std::string icon() { return get<eng::Image>("InteractButton").sprite.name; }
    // Returns the highlighter's flag and also checks that the material's keyword and float agree
    // with it, so each use tests both. The object needs an ObjectHighlighter and a MeshRenderer.
    bool lit(const char* object) {
        const bool flag = get<ObjectHighlighter>(object).unlit;
        const auto& m = *get<eng::MeshRenderer>(object).material;
        EXPECT_EQ(m.IsKeywordEnabled("UNLIT"), flag) << object << ": keyword follows the flag";
        EXPECT_FLOAT_EQ(m.GetFloat("UNLIT"), flag ? 1.0f : 0.0f) << object;
        return flag;
    }
};

TEST_F(Targeting, IconAndHighlightSwitchInTheSameFrame) {
    Look("KeyA");
    EXPECT_EQ(target(), h.Find("KeyA"));
    EXPECT_TRUE(buttonShown());
    EXPECT_EQ(icon(), "icon_pickup");
    EXPECT_TRUE(lit("KeyA"));

    // Goes straight from one target to the next with no empty look between: the old highlight must
    // go out in the frame that lights the new one.
    Look("LeverB");
    EXPECT_EQ(target(), h.Find("LeverB"));
    EXPECT_EQ(icon(), "icon_interact");
    EXPECT_TRUE(lit("LeverB"));
    EXPECT_FALSE(lit("KeyA"));
    EXPECT_TRUE(get<eng::MeshRenderer>("LeverB/LeverHandle").material->IsKeywordEnabled("UNLIT"))
        << "the second renderer shares the highlight";

    Look(nullptr);
    EXPECT_EQ(target(), nullptr);
    EXPECT_FALSE(buttonShown());
    EXPECT_FALSE(lit("LeverB"));
    EXPECT_EQ(player().hitObject.get(), h.Find("LeverB")) << "the last target stays named";
}

TEST_F(Targeting, OnlyInteractablesOnLayerSevenAreTargets) {
    struct Case {
        const char* look;
        const char* expected;  // null: no target
        const char* icon;      // after first looking at KeyA
    };
    const Case cases[] = {
        {"InertC", nullptr, ""},              // inert layer
        {"BehindC", nullptr, ""},             // hidden behind an inert object: the ray stops there
        {"DefaultD", nullptr, ""},            // default layer
        {"Painting", nullptr, ""},            // layer 7 but nothing to use
        {"Chest", "Chest", "icon_hide"},      // collider on a child, body on the chest
        {"NoIcon", "NoIcon", "icon_pickup"},  // a target without an icon keeps the button as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        // Starting each case from KeyA leaves the button shown with icon_pickup. That makes the
        // hidden button a real change, and lets NoIcon prove that the icon was left alone.
        Look("KeyA");
        Look(c.look);
        EXPECT_EQ(target(), c.expected ? h.Find(c.expected) : nullptr);
        EXPECT_EQ(buttonShown(), c.expected != nullptr);
        // The icon is compared only where a target is expected; the empty strings in the table are
        // not used.
        if (c.expected) {
            EXPECT_EQ(icon(), c.icon);
        }
        EXPECT_FALSE(lit("KeyA"));
        EXPECT_FALSE(lit("InertC")) << "never lit, even when the ray rests on it";
    }
}

TEST_F(Targeting, ObjectTurningInertWhileLookedAtKeepsItsHighlightUntilTheRayLeaves) {
    Look("KeyA");
    // The camera stays still, so only the layer changes: the target and button go in the next
    // frame, while the highlight waits for the ray to move away.
    h.Find("KeyA")->SetLayer(8);
    h.Frames(1);
    EXPECT_EQ(target(), nullptr);
    EXPECT_FALSE(buttonShown());
    EXPECT_TRUE(lit("KeyA"));
    Look(nullptr);
    EXPECT_FALSE(lit("KeyA"));
}

TEST_F(Targeting, HighlighterMissingFromTheListIsNeverSwitchedOff) {
    // Unlisted stays lit after a look at another target and after a look at nothing, the two moves
    // that switch a listed highlighter off.
    Look("Unlisted");
    Look("KeyA");
    Look(nullptr);
    EXPECT_TRUE(lit("Unlisted"));
}

TEST_F(Targeting, InteractActsOnTheTargetByKeyAndByButton) {
    Press(eng::Key::E);
    EXPECT_FALSE(get<PlayerItemHandler>("Player").isItemInHand) << "no target: nothing happens";
    Look("KeyA");
    Press(eng::Key::E);
    EXPECT_EQ(get<PlayerItemHandler>("Player").ItemInHand.get(), h.Find("KeyA"));

    // KeyA is still in hand here, so the button press must also replace the held item.
    Look("LeverB");
    get<eng::Button>("InteractButton").Press();
    EXPECT_EQ(get<PlayerItemHandler>("Player").ItemInHand.get(), h.Find("LeverB"));
}

TEST_F(Targeting, ReadingAPaperKeepsTheButtonHiddenButTargetsAndKeysStillWork) {
    auto& canvas = get<GameplayCanvasHandler>("HUD");
    canvas.ToggleInteractableButton(false);
    Look("KeyA");
    EXPECT_EQ(target(), h.Find("KeyA"));
    EXPECT_FALSE(buttonShown());
    Press(eng::Key::E);
    EXPECT_TRUE(get<PlayerItemHandler>("Player").isItemInHand);
    // No frame runs between this call and the check, so the button has to reappear within the
    // call.
    canvas.ToggleInteractableButton(true);
    EXPECT_TRUE(buttonShown());
    EXPECT_FALSE(canvas.disableInteractButtons);
}

TEST_F(Targeting, UnknownIconKindLogsAndKeepsTheOldIcon) {
    // Sets a known icon first, so that icon_pickup afterwards means the unknown kind changed
    // nothing.
    Look("KeyA");
    get<InteractableDisplayType>("LeverB").interactableDisplayType =
        static_cast<InteractableDisplayType::displayType>(9);
    Look("LeverB");
    EXPECT_TRUE(h.logs->Contains("Something fucked up the code"));
    EXPECT_EQ(icon(), "icon_pickup");
    EXPECT_TRUE(buttonShown());
}

TEST_F(Targeting, HKeyFreezesAndResumesTime) {
    Press(eng::Key::H);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    // This press arrives while timeScale is 0, so the key must be handled even when game time
    // stands still.
    Press(eng::Key::H);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(h.Find("PlayerCamera")->activeSelf());
    h.engine->time.timeScale = 0.25f;  // anything but exactly 1 resumes
    Press(eng::Key::H);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

}  // namespace
