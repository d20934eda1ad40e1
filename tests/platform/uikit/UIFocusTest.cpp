/*
 * Checks how focus moves between UI controls, first as geometry on a list of rectangles, then in
 * loaded scenes. PickFocus works on indices, with -1 standing for nothing focused or nothing
 * found. The scene tests queue named actions on the engine's input, run frames so that the UI
 * system acts on them, and read back the focused object or the slider's value.
 */
#include <gtest/gtest.h>

#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

TEST(UIFocus, MovesTowardsTheDirectionAndStopsAtTheEdge) {
    // A row of three and one below the middle.
    const std::vector<Rect> r = {{0, 0, 100, 50}, {200, 0, 100, 50}, {400, 0, 100, 50}, {200, 200, 100, 50}};
    // A target need not be straight in line: down from 0 reaches 3, which lies 200 pixels to the
    // right, and right from 3 reaches 2 in the row above.
    struct Case {
        int from;
        Vec2 dir;
        int to;
    } cases[] = {
        {-1, {1, 0}, 0}, {0, {1, 0}, 1}, {1, {1, 0}, 2},  {2, {1, 0}, -1}, {2, {-1, 0}, 1},
        {1, {0, 1}, 3},  {0, {0, 1}, 3}, {3, {0, -1}, 1}, {3, {1, 0}, 2},  {1, {0, -1}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickFocus(r, c.from, c.dir), c.to) << c.from << " -> " << c.dir.x << "," << c.dir.y;
    EXPECT_EQ(PickFocus({}, -1, {1, 0}), -1);
}

TEST(UIFocus, AControlThatGoesAwayLosesTheFocus) {
    test::Harness h;
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "Menu", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [{"type": "UIRect"}, {"type": "Button"}]}]}]})"),
              "");
    Input& in = h.engine->input;
    const UIFocus& focus = h.engine->Get<UISystem>()->focus();
    in.QueueAction("FocusDown", true);
    in.QueueAction("FocusDown", false);
    h.Frames(1);
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_EQ(focus.focused()->name, "Play");
    h.Find("Menu/Play")->SetActive(false);
    h.Frames(1);
    EXPECT_EQ(focus.focused(), nullptr);
}

TEST(UIFocus, ADirectionHeldOnAFocusedSliderDragsItUntilReleased) {
    struct Case {
        const char* slider;
        float afterStep, afterHold;
    };
    // Held 1.1 s: the first step, a pause of 0.35 s, then 0.75 s of a track crossed in 1.5 s.
    const Case cases[] = {
        {R"({"type": "Slider", "value": 0.2})", 0.3f, 0.8f},
        {R"({"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 2})", 3, 8},
    };
    // The first step is a tenth of the range, 0.2 to 0.3 or 2 to 3; the 0.75 s of travel then adds
    // half the range, giving 0.8 or 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        test::Harness h;
        ASSERT_EQ(h.Load(std::string(R"({"objects": [{"name": "Menu", "components": [{"type": "Canvas"}],
            "children": [{"name": "Volume", "components": [{"type": "UIRect", "sizeDelta": [400, 40]}, )") +
                         c.slider + "]}]}]}"),
                  "");
        Input& in = h.engine->input;
        Slider& s = *h.Get<Slider>("Menu/Volume");
        const float start = s.value;
        in.QueueAction("FocusRight", true);
        in.QueueAction("FocusRight", false);
        h.Frames(1);
        ASSERT_NE(h.engine->Get<UISystem>()->focus().focused(), nullptr);
        EXPECT_EQ(s.value, start) << "the first move only focuses it";
        in.QueueAction("FocusRight", true);
        h.Frames(1);
        EXPECT_NEAR(s.value, c.afterStep, 1e-4f);
        // 66 frames at 1/60 s are the 1.1 s of holding.
        h.Frames(66);
        // On the 0 to 10 slider the tolerance is 0.2, so with whole numbers only 8 passes.
        EXPECT_NEAR(s.value, c.afterHold, 0.02f * (s.maxValue - s.minValue));
        in.QueueAction("FocusRight", false);
        h.Frames(1);
        const float released = s.value;
        h.Frames(30);
        EXPECT_EQ(s.value, released) << "it stops with the button";
    }
}

}  // namespace
}  // namespace eng
