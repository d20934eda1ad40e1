/*
 * Tests where UI elements land on the screen and which control a press or a finger reaches. The
 * press tests share a fixture that loads one scene, in which buttons report their clicks to a
 * probe component; a test changes panels or buttons, presses a point and compares the names that
 * arrived. The layout tests build small scenes from JSON text at a chosen screen size and compare
 * ScreenRect with rectangles worked out by hand. Scene rectangles are given with y running up,
 * while screen rectangles have their origin at the top left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/adsdk/AdScreen.h"
#include "platform/adsdk/Ads.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/render/UIDraw.h"
#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

// Writes down which button's click arrived.
class UIProbe final : public eng::Component {
public:
    std::vector<std::string> hits;
    void Hit(const std::string& who) { hits.push_back(who); }
    static void Describe(eng::TypeInfo<UIProbe>& t) { t.Op<&UIProbe::Hit>("Hit"); }
};
namespace {

using Hits = std::vector<std::string>;
using eng::Vec2;

// The screen is 1280x720 and the canvases' reference 1920x1080: two thirds of a reference pixel each.
const Vec2 kPlay{640, 360}, kMenu{320, 360}, kHidden{960, 360};

// Loads the scene afresh for each test, so changes to panels and buttons do not carry over from
// one test to the next.
class Presses : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before the scene is loaded, because the scene holds a UIProbe on its Log
        // object.
        eng::Registry::Get().AddComponent<UIProbe>("UIProbe");
        ASSERT_EQ(h.LoadFixture("core_ui.json"), "");
        h.Frames(1);
        ui = h.engine->Get<eng::UISystem>();
        ASSERT_NE(ui, nullptr);
    }
    // Presses at once, without queueing input or running a frame, and returns the clicks that
    // caused. The exchange empties the probe's list, so a later call sees just its own clicks and
    // an empty result means that nothing responded.
    Hits Press(Vec2 p) {
        ui->Press(p);
        return std::exchange(h.Get<UIProbe>("Log")->hits, {});
    }
    eng::Panel& PanelOf(const std::string& name) { return *h.Get<eng::Panel>(name); }
    test::Harness h;
    eng::UISystem* ui = nullptr;
};

TEST_F(Presses, APanelAboveAButtonStopsThePressOnlyWhenShownAndBlocking) {
    struct Case {
        const char* what;
        bool active;
        float alpha;
        bool blocks;
        Hits hits;
    };
    // Opacity counts as shown or not shown: at alpha 0.5 the panel still stops the press, and at 0
    // it lets it through even though blocksInput is set.
    const Case cases[] = {
        {"no panel", false, 1, true, {"Play"}},
        {"shown, blocking", true, 1, true, {}},
        {"half faded, blocking", true, 0.5f, true, {}},
        {"hidden", true, 0, true, {"Play"}},
        {"shown, not blocking", true, 1, false, {"Play"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.Find("Canvas/Cover")->SetActive(c.active);
        PanelOf("Canvas/Cover").alpha = c.alpha;
        PanelOf("Canvas/Cover").blocksInput = c.blocks;
        EXPECT_EQ(Press(kPlay), c.hits);
    }
    // A panel of a canvas drawn later covers the whole first canvas.
    h.Find("Canvas/Cover")->SetActive(false);
    h.Find("Overlay/Curtain")->SetActive(true);
    EXPECT_EQ(Press(kPlay), Hits{});
    // An empty hit list alone could also mean that the press found nothing; this shows that the
    // curtain is what took it.
    EXPECT_EQ(ui->HitTest(kPlay), h.Find("Overlay/Curtain"));
}

TEST_F(Presses, ControlsInsideANonInteractableOrHiddenPanelDoNotRespond) {
    // As loaded, the Menu panel is not interactable and the Hidden panel has alpha 0. Each is
    // tried before and after that one property changes, which pins the silence on the panel and
    // not on a badly aimed point.
    EXPECT_EQ(Press(kMenu), Hits{});
    EXPECT_FALSE(eng::UISystem::Reachable(*h.Find("Canvas/Menu/Inner")));
    PanelOf("Canvas/Menu").interactable = true;
    EXPECT_EQ(Press(kMenu), Hits{"Inner"});

    EXPECT_EQ(Press(kHidden), Hits{});
    PanelOf("Canvas/Hidden").alpha = 1;
    EXPECT_EQ(Press(kHidden), Hits{"Ghost"});

    // The button's own state counts too.
    auto* play = h.Get<eng::Button>("Canvas/Play");
    // The two switches are tried one at a time, each put back before the next, so neither can hide
    // the other. The last press shows that the button works again with both restored.
    play->interactable = false;
    EXPECT_EQ(Press(kPlay), Hits{});
    play->interactable = true;
    play->SetEnabled(false);
    EXPECT_EQ(Press(kPlay), Hits{});
    play->SetEnabled(true);
    EXPECT_EQ(Press({5, 5}), Hits{});  // nothing there
    EXPECT_EQ(Press(kPlay), Hits{"Play"});
}

TEST_F(Presses, PressesQueuedAsInputReachControlsInTheNextFrame) {
    h.engine->input.QueuePress(kPlay);
    // The slider spans 266.7 screen pixels around x 640 at y 576: a quarter along sets a quarter.
    h.engine->input.QueuePress({640 - 400.0f / 3 + 400.0f / 3 / 2, 576});
    // This third press lands on the Tips toggle. All three are queued for the same frame, so one
    // must not replace another.
    h.engine->input.QueuePress({640, 144});
    // Queueing alone must not click anything; the controls respond when the frame runs.
    EXPECT_EQ(h.Get<UIProbe>("Log")->hits, Hits{});
    h.Frames(1);
    EXPECT_EQ(h.Get<UIProbe>("Log")->hits, Hits{"Play"});
    EXPECT_NEAR(h.Get<eng::Slider>("Canvas/Volume")->value, 0.25f, 1e-4f);
    EXPECT_TRUE(h.Get<eng::Toggle>("Canvas/Tips")->isOn);
    h.Frames(1);
    EXPECT_EQ(h.Get<UIProbe>("Log")->hits.size(), 1u);  // a press lasts one frame
}

TEST(UIRectLayout, AnchorsPivotAndSizeGiveTheScreenRectangle) {
    struct Case {
        const char* rect;
        eng::Rect expected;
    };
    // At 1920x1080 one reference pixel is one screen pixel; y runs down the screen.
    const Case cases[] = {
        {R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [10, 20],
            "sizeDelta": [100, 50])",
         {10, 1010, 100, 50}},
        {R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -40])", {10, 20, 1900, 1040}},
        {R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 100])",
         {1720, 0, 200, 100}},
        {R"("sizeDelta": [100, 100], "anchoredPosition": [0, 100])", {910, 390, 100, 100}},
    };
    // With y turned over, the first case has its bottom edge 20 above the screen's bottom, so its
    // top is 1080 - 20 - 50 = 1010. The second stretches with the screen, and its negative
    // sizeDelta trims 1920x1080 to 1900x1040. The last relies on the default centre anchors and
    // pivot: x is 960 - 50 = 910 and y is 540 - 100 - 50 = 390.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        test::Harness h;
        h.engine->screen.width = 1920;
        h.engine->screen.height = 1080;
        ASSERT_EQ(h.Load(std::string(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}],
            "children": [{"name": "R", "components": [{"type": "UIRect", )") +
                         c.rect + "}]}]}]}"),
                  "");
        const eng::Rect r = h.Get<eng::UIRect>("C/R")->ScreenRect();
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.w, c.expected.w);
        EXPECT_FLOAT_EQ(r.h, c.expected.h);
    }
}

TEST(UIRectLayout, LocalScaleShrinksAboutThePivotCarriesToChildrenAndTheirText) {
    // A 200x100 box at the centre, its pivot at the bottom-left, with a 20x20 badge in its top-right corner.
    test::Harness h;
    h.engine->screen.width = 1920;
    h.engine->screen.height = 1080;
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Box", "components": [{"type": "UIRect", "pivot": [0, 0], "sizeDelta": [200, 100]},
            {"type": "Button"}],
         "children": [{"name": "Badge", "components": [{"type": "UIRect", "anchorMin": [1, 1],
            "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-10, -10], "sizeDelta": [20, 20]},
            {"type": "Label", "text": "3", "fontSize": 40}]}]}]}]})"),
              "");
    struct Case {
        float scale;
        eng::Rect box, badge;
        float fontSize;
    };
    // At full size the box's top-right corner is (1160, 440), and 10 in from both edges puts the
    // badge at x 1160 - 10 - 20 = 1130 and y 450. At half size the corner is (1060, 490) and the
    // badge's offset and size halve too: x is 1060 - 5 - 10 = 1045 and y is 495.
    const Case cases[] = {
        {1, {960, 440, 200, 100}, {1130, 450, 20, 20}, 40},
        {0.5f, {960, 490, 100, 50}, {1045, 495, 10, 10}, 20},  // the pivot corner stays put
        {0, {960, 540, 0, 0}, {960, 540, 0, 0}, 0},
    };
    auto same = [](const eng::Rect& a, const eng::Rect& b) {
        EXPECT_FLOAT_EQ(a.x, b.x);
        EXPECT_FLOAT_EQ(a.y, b.y);
        EXPECT_FLOAT_EQ(a.w, b.w);
        EXPECT_FLOAT_EQ(a.h, b.h);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // One scene serves all the scales. Rectangles are read straight after the change with no
        // frame run, so the layout has to follow the transform at once.
        h.Find("C/Box")->transform.SetLocalScale(eng::Vec3(c.scale));
        same(h.Get<eng::UIRect>("C/Box")->ScreenRect(), c.box);
        same(h.Get<eng::UIRect>("C/Box/Badge")->ScreenRect(), c.badge);
        // Presses follow the scaled rectangle: the far corner of the full-size box is only hit at full size.
        const eng::GameObject* hit = h.engine->Get<eng::UISystem>()->HitTest({1150, 530});
        EXPECT_EQ(hit != nullptr, c.scale == 1);
        // Starting from 0 lets the last case pass whether the list holds text of size 0 or no text
        // command at all.
        float drawn = 0;
        for (const eng::UIDrawCmd& d : eng::BuildUIDrawList(*h.engine))
            if (d.kind == eng::UIDrawCmd::Kind::Text) drawn = d.fontSize;
        EXPECT_FLOAT_EQ(drawn, c.fontSize) << "text shrinks with its element and vanishes at scale 0";
    }
}

}  // namespace

namespace {

// A finger put down on the 1280x720 fixture's volume slider (x 506.7 to 773.3, y 576) and dragged.
TEST_F(Presses, AFingerDownOnASliderDragsItUntilLiftedAndOnlyThatFinger) {
    // The slider is 400 reference pixels wide, which at two thirds is 266.7 on screen, centred on
    // x 640.
    const float x0 = 640 - 400.0f / 3, w = 800.0f / 3;
    auto& volume = *h.Get<eng::Slider>("Canvas/Volume");
    // Sends one touch event and runs the frame that handles it. `fraction` is the place along the
    // slider's track and may lie outside 0 to 1. A finger going down queues a press as well as the
    // touch; the other phases queue the touch alone.
    auto touch = [&](int id, float fraction, float y, eng::Touch::Phase phase) {
        const Vec2 p{x0 + w * fraction, y};
        if (phase == eng::Touch::Phase::Began) h.engine->input.QueuePress(p);
        h.engine->input.QueueTouch({id, p, phase});
        h.Frames(1);
    };
    touch(1, 0.25f, 576, eng::Touch::Phase::Began);
    EXPECT_NEAR(volume.value, 0.25f, 1e-4f);
    touch(1, 0.6f, 576, eng::Touch::Phase::Moved);
    EXPECT_NEAR(volume.value, 0.6f, 1e-4f);
    touch(1, 1.4f, 650, eng::Touch::Phase::Moved);  // off the slider's end and below it: held at the end
    EXPECT_NEAR(volume.value, 1.0f, 1e-4f);
    // The second finger goes down at y 300, off the slider, and then slides onto its row. The
    // slider must stay with the finger that was pressed on it.
    touch(2, 0.1f, 300, eng::Touch::Phase::Began);  // another finger elsewhere does not take it
    touch(2, 0.1f, 576, eng::Touch::Phase::Moved);
    EXPECT_NEAR(volume.value, 1.0f, 1e-4f);
    // The lift is reported at 0.5, yet the value is expected to stay at 1, so the place of the
    // lift does not set the slider either.
    touch(1, 0.5f, 576, eng::Touch::Phase::Ended);
    touch(1, 0.3f, 576, eng::Touch::Phase::Moved);  // after the lift the same id is a stranger
    EXPECT_NEAR(volume.value, 1.0f, 1e-4f);
}

TEST(UIRectLayout, TheReferenceFrameFitsTheScreenInEitherOrientation) {
    struct Case {
        int w, h;
        float scale;
    };
    // The scale is the smaller of width / 1920 and height / 1080, so the whole reference frame
    // fits. For 1170x540 the height decides, 0.5 against 0.61; for 540x1170 the width does, 0.28
    // against 1.08.
    const Case cases[] = {{1920, 1080, 1},
                          {1280, 720, 2.0f / 3},
                          {1170, 540, 0.5f},
                          {540, 1170, 540.0f / 1920},
                          {1000, 1000, 1000.0f / 1920}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        test::Harness h;
        h.engine->screen.width = c.w;
        h.engine->screen.height = c.h;
        // A button pinned 40 reference pixels in from the bottom-right corner and one 800 wide in the middle.
        ASSERT_EQ(h.Load(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
            {"name": "Corner", "components": [{"type": "UIRect", "anchorMin": [1, 0], "anchorMax": [1, 0],
                "pivot": [1, 0], "anchoredPosition": [-40, 40], "sizeDelta": [200, 100]}]},
            {"name": "Wide", "components": [{"type": "UIRect", "sizeDelta": [1800, 100]}]}]}]})"),
                  "");
        EXPECT_FLOAT_EQ(h.Get<eng::Canvas>("C")->ScaleFactor(), c.scale);
        const eng::Rect corner = h.Get<eng::UIRect>("C/Corner")->ScreenRect();
        // The margin scales with the rest: at 1170x540 the corner button ends at x 1150 and y 520.
        EXPECT_NEAR(corner.x + corner.w, c.w - 40 * c.scale, 1e-3f);
        EXPECT_NEAR(corner.y + corner.h, c.h - 40 * c.scale, 1e-3f);
        const eng::Rect wide = h.Get<eng::UIRect>("C/Wide")->ScreenRect();
        // The wide element takes 1800 of the 1920 reference pixels, so on the 540 pixel wide
        // screen it measures 506.25 and still fits.
        EXPECT_GE(wide.x, 0);
        EXPECT_LE(wide.x + wide.w, c.w);
    }
}

TEST(UIRectLayout, ABannerFitsThePortraitScreenAndTheSafeAreaStopsAtIt) {
    struct Case {
        float w, h;
        eng::ads::AdPosition at;
        eng::Rect banner;
    };
    // The first two rows enlarge a 320x50 banner by height / 360, which is 2 and 1.5. In portrait
    // that rule would make it 1040 pixels wide on a 540 pixel screen, so the width sets the scale:
    // 540 / 320 = 1.6875, and a height of 84.375.
    const Case cases[] = {
        {1280, 720, eng::ads::AdPosition::Top, {320, 0, 640, 100}},
        {1170, 540, eng::ads::AdPosition::Bottom, {345, 465, 480, 75}},
        {540, 1170, eng::ads::AdPosition::Top, {0, 0, 540, 540.0f / 320 * 50}},  // narrowed to the width
    };
    for (const Case& c : cases) {
        const eng::Rect r = eng::ads::BannerRect(c.w, c.h, eng::ads::AdSize::Banner(), c.at);
        EXPECT_FLOAT_EQ(r.x, c.banner.x);
        EXPECT_FLOAT_EQ(r.y, c.banner.y);
        EXPECT_FLOAT_EQ(r.w, c.banner.w);
        EXPECT_FLOAT_EQ(r.h, c.banner.h);
    }

    // A banner shown at the top of the 1280x720 screen: what is pinned to the top edge moves below it, what
    // ignores the safe area (the crosshair) stays on the centre of the view.
    test::Harness h;
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"},
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
        {"name": "Title", "components": [{"type": "UIRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
            "pivot": [0.5, 1], "sizeDelta": [600, 90]}]},
        {"name": "Cross", "components": [{"type": "UIRect", "sizeDelta": [30, 30], "safeArea": false}]}]}]})"),
              "");
    auto& sdk = *h.engine->Get<eng::ads::AdsSdk>();
    EXPECT_FLOAT_EQ(h.Get<eng::UIRect>("C/Title")->ScreenRect().y, 0) << "no banner yet";
    // A fill rate of 1 and no latency take chance and waiting out of the load, so two frames are
    // enough for the banner to show.
    sdk.settings.fillRate = 1;
    sdk.settings.loadLatency = 0;
    sdk.CreateBanner("unit", eng::ads::AdSize::Banner(), eng::ads::AdPosition::Top)->LoadAd({});
    h.Frames(2);
    const eng::Rect safe = eng::SafeArea(*h.engine);
    // The banner takes the top 100 pixels, which leaves 720 - 100 = 620 below it.
    EXPECT_FLOAT_EQ(safe.y, 100);
    EXPECT_FLOAT_EQ(safe.h, 620);
    EXPECT_FLOAT_EQ(h.Get<eng::UIRect>("C/Title")->ScreenRect().y, 100);
    EXPECT_EQ(h.Get<eng::UIRect>("C/Cross")->ScreenRect().Center().x, 640);
    EXPECT_EQ(h.Get<eng::UIRect>("C/Cross")->ScreenRect().Center().y, 360);
}

}  // namespace
