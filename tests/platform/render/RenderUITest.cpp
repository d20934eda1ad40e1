#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/render/Font.h"
#include "platform/render/Icons.h"
#include "platform/render/UIDraw.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

// Two canvases given out of order, a half-transparent panel holding a quarter-transparent one, a hidden
// panel, an inactive object, a slider and a toggle.
const char* kMenu = R"({"name": "menu", "objects": [
  {"name": "Top", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
    {"name": "TopImage", "components": [{"type": "UIRect"}, {"type": "Image", "sprite": "Icon_Close"}]}]},
  {"name": "Main", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                     {"type": "Panel", "alpha": 0.5}, {"type": "Image", "color": [0, 0, 0, 0.8]}],
     "children": [
       {"name": "Inner", "components": [{"type": "UIRect"}, {"type": "Panel", "alpha": 0.25}], "children": [
         {"name": "Title", "components": [{"type": "UIRect", "sizeDelta": [600, 80]},
                                          {"type": "Label", "text": "Paused", "fontSize": 50, "color": [1, 1, 1, 0.8]}]}]},
       {"name": "Volume", "components": [{"type": "UIRect", "anchoredPosition": [0, -200], "sizeDelta": [400, 40]},
                                         {"type": "Slider", "value": 0.25}]},
       {"name": "Fog", "components": [{"type": "UIRect", "anchoredPosition": [0, -300], "sizeDelta": [60, 60]},
                                      {"type": "Toggle", "isOn": true}]},
       {"name": "Gone", "active": false, "components": [{"type": "UIRect"}, {"type": "Image"}]}]},
    {"name": "Hidden", "components": [{"type": "UIRect"}, {"type": "Panel", "alpha": 0}], "children": [
      {"name": "HiddenButton", "components": [{"type": "UIRect"}, {"type": "Image"}, {"type": "Button"}]}]}
  ]}
]})";

// Names of the drawn objects in order. Commands without a source are left out and neighbours from
// the same object collapse into one entry, so a slider's several parts read as a single "Volume".
// An object drawn again later would appear twice.
std::vector<std::string> Sources(const std::vector<UIDrawCmd>& cmds) {
    std::vector<std::string> out;
    for (const UIDrawCmd& c : cmds)
        if (c.source && (out.empty() || out.back() != c.source->name)) out.push_back(c.source->name);
    return out;
}

TEST(RenderUI, DrawListFollowsThePressOrderAndMultipliesPanelAlphas) {
    test::Harness h;
    ASSERT_EQ(h.Load(kMenu), "");
    const auto cmds = BuildUIDrawList(*h.engine);
    // Main is drawn first although Top comes first in the scene, because Top has sort order 5.
    // Inner has no graphic of its own and so no entry; Gone is inactive and HiddenButton sits in a
    // panel with alpha 0.
    EXPECT_EQ(Sources(cmds), (std::vector<std::string>{"Panel", "Title", "Volume", "Fog", "TopImage"}));
    EXPECT_EQ(h.engine->Get<UISystem>()->HitTest(h.Get<UIRect>("TopImage")->ScreenRect().Center())->name,
              "TopImage")
        << "the last drawn is the one a press finds";

    // A missing name is recorded as a failure and an empty command returned, so the remaining
    // checks still run.
    auto first = [&](const char* name) {
        for (const UIDrawCmd& c : cmds)
            if (c.source && c.source->name == name) return c;
        ADD_FAILURE() << name;
        return UIDrawCmd{};
    };
    // A panel's alpha also applies to the image on its own object: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(first("Panel").color.w, 0.8f * 0.5f);
    const UIDrawCmd title = first("Title");
    EXPECT_EQ(title.kind, UIDrawCmd::Kind::Text);
    // Both panels above the label count: 0.8 * 0.5 * 0.25 = 0.1.
    EXPECT_FLOAT_EQ(title.color.w, 0.8f * 0.5f * 0.25f);
    // Sizes are authored for a height of 1080 and the harness screen is 720 high, so 50 becomes
    // 33.3.
    EXPECT_FLOAT_EQ(title.fontSize, 50.0f * 720 / 1080) << "font sizes scale with the canvas";
    EXPECT_EQ(first("TopImage").icon, "close");
    EXPECT_EQ(first("Panel").icon, "") << "an unnamed sprite is a plain rectangle";

    // Hiding the outer panel hides everything in it; showing the hidden one brings its button.
    h.Get<Panel>("Panel")->alpha = 0;
    h.Get<Panel>("Hidden")->alpha = 1;
    // Title, Volume and Fog go with their outer panel. TopImage stays, being on another canvas.
    EXPECT_EQ(Sources(BuildUIDrawList(*h.engine)), (std::vector<std::string>{"HiddenButton", "TopImage"}));
}

TEST(RenderUI, SlidersTogglesAndFocusDrawTheirState) {
    test::Harness h;
    ASSERT_EQ(h.Load(kMenu), "");
    // Builds the list anew on each call, so a change to a component shows in the next one. Unlike
    // Sources it keeps every command of the object, which lets the parts be counted.
    auto parts = [&](const char* name, const GameObject* focus = nullptr) {
        std::vector<UIDrawCmd> out;
        for (const UIDrawCmd& c : BuildUIDrawList(*h.engine, focus))
            if (c.source && c.source->name == name) out.push_back(c);
        return out;
    };
    const Rect track = h.Get<UIRect>("Volume")->ScreenRect();
    auto slider = parts("Volume");
    ASSERT_EQ(slider.size(), 3u);  // track, fill, knob
    // The fill starts as a quarter of the track and covers all of it at value 1.
    EXPECT_NEAR(slider[1].rect.w, track.w * 0.25f, 1e-3f);
    h.Get<Slider>("Volume")->SetValueWithoutNotify(1);
    EXPECT_NEAR(parts("Volume")[1].rect.w, track.w, 1e-3f);

    const size_t on = parts("Fog").size();
    h.Get<Toggle>("Fog")->SetIsOnWithoutNotify(false);
    EXPECT_EQ(parts("Fog").size(), on - 1) << "the check mark goes";
    // The toggle is still off here, so the count is the one without the check mark plus four
    // commands for the frame.
    EXPECT_EQ(parts("Fog", h.Find("Fog")).size(), on - 1 + 4) << "a focused control is framed";
}

TEST(RenderUI, LetterboxKeepsTheGameScreenAndMapsPointsBack) {
    // Window size comes first, then the game screen's. Both are 16:9 here, so no bars are needed.
    const Rect wide = LetterboxViewport(1920, 1080, 1440, 810);
    EXPECT_FLOAT_EQ(wide.w, 1920);
    EXPECT_FLOAT_EQ(wide.x, 0);
    // A square window is limited by its width: the height is 1000 * 720 / 1280 = 562.5, rounded to
    // 563, and the 437 pixels left over are split into bars, the first 218 high.
    const Rect tall = LetterboxViewport(1000, 1000, 1280, 720);
    EXPECT_FLOAT_EQ(tall.w, 1000);
    EXPECT_FLOAT_EQ(tall.h, 563);
    EXPECT_FLOAT_EQ(tall.y, 218);
    // Rounding the viewport to whole pixels shifts the result a little: (500 - 218) * 720 / 563 is
    // 360.6, hence the tolerance of 1.
    const Vec2 centre = WindowToScreen({500, 500}, 1000, 1000, 1280, 720);
    EXPECT_NEAR(centre.x, 640, 1);
    EXPECT_NEAR(centre.y, 360, 1);
    // The point just below the upper bar is the game screen's origin.
    const Vec2 corner = WindowToScreen({0, 218}, 1000, 1000, 1280, 720);
    EXPECT_NEAR(corner.x, 0, 1e-3f);
    EXPECT_NEAR(corner.y, 0, 1e-3f);
}

// What an opaque plate leaves of the screen: every point of the screen is in exactly one piece left, or
// under a plate, never both.
TEST(RenderUI, WhatOpaquePlatesLeaveIsTheRestOfTheScreenInPiecesThatDoNotOverlap) {
    const Rect screen{0, 0, 160, 90};
    struct Case {
        const char* what;
        std::vector<Rect> holes;
        size_t pieces;
    } cases[] = {
        {"nothing over it", {}, 1},
        {"a banner along the bottom", {{20, 75, 120, 15}}, 3},
        {"a strip the full width at the top", {{0, 0, 160, 12.5f}}, 1},
        {"a box in the middle", {{40, 30, 50, 20}}, 4},
        {"a plate off the screen", {{200, 0, 30, 30}}, 1},
        {"two plates that overlap", {{10, 10, 60, 40}, {50, 30, 60, 40}}, 0},
        {"the whole screen and more", {{-5, -5, 200, 100}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Rect> left = Uncovered(screen, c.holes);
        if (c.pieces > 0) {
            EXPECT_EQ(left.size(), c.pieces);
        }
        for (float y = 0.25f; y < screen.h; y += 0.5f)
            for (float x = 0.25f; x < screen.w; x += 0.5f) {
                const Vec2 p{x, y};
                const auto inside = [&](const Rect& r) {
                    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
                };
                const long covered = std::count_if(c.holes.begin(), c.holes.end(), inside);
                const long in = std::count_if(left.begin(), left.end(), inside);
                ASSERT_EQ(in, covered ? 0 : 1) << "at " << x << ", " << y;
            }
    }
    EXPECT_TRUE(Uncovered(screen, {{0, 0, 160, 90}}).empty());
}

TEST(RenderUI, OnlyPlainPlatesAtFullAlphaHideWhatIsUnder) {
    using K = UIDrawCmd::Kind;
    const Rect r{0, 0, 10, 10};
    struct Case {
        UIDrawCmd cmd;
        bool opaque;
    } cases[] = {
        {{K::Rect, r, {0.9f, 0.9f, 0.88f, 1}, {}, {}, 0, {}, nullptr}, true},
        {{K::Image, r, {0, 0, 0, 1}, {}, {}, 0, {}, nullptr}, true},
        {{K::Rect, r, {0, 0, 0, 0.99f}, {}, {}, 0, {}, nullptr}, false},
        {{K::Image, r, {1, 1, 1, 1}, "pause", {}, 0, {}, nullptr}, false},
        {{K::Text, r, {1, 1, 1, 1}, {}, "Advertisement", 20, {}, nullptr}, false},
        {{K::Rect, {0, 0, 0, 10}, {1, 1, 1, 1}, {}, {}, 0, {}, nullptr}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOpaque(c.cmd), c.opaque) << static_cast<int>(c.cmd.kind);
}

TEST(RenderUI, SpriteNamesFindTheirIcons) {
    const std::pair<const char*, const char*> cases[] = {
        {"PickUp", "pickup"},
        {"icon_use", "use"},
        {"Hide", "hide"},
        {"UnHide", "leave"},
        {"drop_item", "drop"},
        {"Crouch", "crouch"},
        {"StandUp", "stand"},
        {"pause", "pause"},
        {"TipsButton", "tips"},
        {"Close", "close"},
        {"Crosshair", "crosshair"},
        {"StickBase", "stick"},
        {"joystick_knob", "knob"},
        {"LookPad", "look"},
        {"Background", ""},
        {"", ""},
        // A carried item's picture and a tip's, before the words they hold ("tip", "exit", "use").
        {"item_key", "key"},
        {"tip_vent", "vent"},
        {"tip_screwdriver", "screwdriver"},
        {"tip_keyslot", "keyslot"},
        {"tip_unknown", "tips"},
        {"icon_unscrew", "unscrew"},
        {"icon_remove", "remove"},
        {"icon_slide", "slide"},
    };
    for (auto& [sprite, icon] : cases) EXPECT_EQ(IconForSprite(sprite), icon) << sprite;
    for (const char* icon : {"pickup", "use", "unscrew", "remove", "slide", "hide", "leave", "drop", "crouch",
                             "stand", "pause", "tips", "close", "crosshair", "stick", "knob", "look"}) {
        const Pixels px = GenerateIcon(icon, 32);
        int covered = 0;
        for (size_t i = 3; i < px.rgba.size(); i += 4) covered += px.rgba[i] > 128;
        EXPECT_GT(covered, 32 * 32 / 20) << icon << " draws something";
        EXPECT_LT(covered, 32 * 32 * 3 / 4) << icon << " is a shape, not a block";
    }
    EXPECT_NE(GenerateIcon("hide", 32).rgba, GenerateIcon("leave", 32).rgba);
    // The tip screen's pictures and the carried items: each its own drawing, none the bulb or the square.
    const char* pictures[] = {"key",   "screwdriver", "crowbar",   "saw",     "shovel", "matches", "vent",
                              "valve", "hatch",       "fireplace", "padlock", "bars",   "keyslot"};
    std::set<std::vector<uint8_t>> drawn{GenerateIcon("tips", 32).rgba, GenerateIcon("", 32).rgba};
    for (const char* icon : pictures) {
        const Pixels px = GenerateIcon(icon, 32);
        int covered = 0;
        for (size_t i = 3; i < px.rgba.size(); i += 4) covered += px.rgba[i] > 128;
        EXPECT_GT(covered, 32 * 32 / 20) << icon << " draws something";
        EXPECT_LT(covered, 32 * 32 * 3 / 4) << icon << " is a drawing, not a block";
        EXPECT_TRUE(drawn.insert(px.rgba).second) << icon << " looks like another";
    }
    // What the use button can show: no two alike, or a screw reads as the cover it holds.
    const char* uses[] = {"pickup", "use", "unscrew", "remove", "slide", "hide", "leave"};
    for (const char* a : uses)
        for (const char* b : uses)
            if (a != b) {
                EXPECT_NE(GenerateIcon(a, 32).rgba, GenerateIcon(b, 32).rgba) << a << " and " << b;
            }
}

TEST(RenderUI, UnnamedHudPicturesTakeTheIconOfTheirRole) {
    test::Harness h;
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Stick", "components": [{"type": "UIRect"}, {"type": "Image"},
            {"type": "TouchStick", "knob": "HUD/Stick/Knob"}],
         "children": [{"name": "Knob", "components": [{"type": "UIRect"}, {"type": "Image"}]},
                      {"name": "Plate", "components": [{"type": "UIRect"}, {"type": "Image"}]}]},
        {"name": "Look", "components": [{"type": "UIRect"}, {"type": "Image"}, {"type": "TouchLookArea"}]},
        {"name": "Named", "components": [{"type": "UIRect"}, {"type": "Image", "sprite": "Pause"},
            {"type": "TouchLookArea"}]}]}]})"),
              "");
    std::vector<std::pair<std::string, std::string>> icons;
    for (const UIDrawCmd& c : BuildUIDrawList(*h.engine)) icons.emplace_back(c.source->name, c.icon);
    // Knob gets its icon because the stick's "knob" path points at it, not because of its name;
    // Plate is a child of the same stick and gets none.
    EXPECT_EQ(icons,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Stick", "stick"}, {"Knob", "knob"}, {"Plate", ""}, {"Look", "look"}, {"Named", "pause"}}))
        << "a named sprite wins over the role; other children of the stick stay plain";
}

TEST(RenderUI, TextWrapsAlignsAndDecodesUtf8) {
    // Two and three byte sequences: C3 A9 carries the bits 3 and 29 (hex), and 3 * 64 + 0x29 is
    // 0xE9.
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x80\xA6"), (std::vector<uint32_t>{'A', 0xE9, 0x2026}));
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD})) << "a cut sequence";
    // A stray continuation byte costs one replacement character, and decoding goes on with the
    // next byte.
    EXPECT_EQ(DecodeUtf8("\x80x"), (std::vector<uint32_t>{0xFFFD, 'x'}));

    Font font;
    // The decoding checks stand above this line because they need no font and should run even
    // where the rest is skipped.
    if (Font::DefaultPath().empty() || !font.Load(Font::DefaultPath())) GTEST_SKIP() << "no DejaVu Sans";
    const Rect box{100, 100, 300, 200};
    const auto one = font.Layout("Find the key", box, 30, Label::Align::Left);
    // The text has twelve characters, and its two spaces produce no quad.
    ASSERT_EQ(one.size(), 10u) << "one quad per visible character";
    // Glyphs carry a little space at their sides, so the edges are compared within 4 pixels.
    EXPECT_NEAR(one.front().screen.x, 100, 4);
    const auto right = font.Layout("Find the key", box, 30, Label::Align::Right);
    // The box ends at 100 + 300 = 400.
    EXPECT_NEAR(right.back().screen.x + right.back().screen.w, 400, 4);
    const auto centre = font.Layout("Find the key", box, 30, Label::Align::Center);
    // Halfway between the first glyph's left edge and the last one's right edge, against the box
    // centre 100 + 150.
    EXPECT_NEAR((centre.front().screen.x + centre.back().screen.x + centre.back().screen.w) / 2, 250, 4);

    const std::string longText = "The door will not open until every key slot is filled";
    const auto wrapped = font.Layout(longText, box, 30, Label::Align::Left);
    // Start values beyond any glyph, so the first quad sets both.
    float top = 1e9f, bottom = -1e9f;
    for (const GlyphQuad& q : wrapped) {
        EXPECT_LE(q.screen.x + q.screen.w, box.x + box.w + 2) << "wrapped inside the box";
        top = std::min(top, q.screen.y);
        bottom = std::max(bottom, q.screen.y + q.screen.h);
    }
    // More than twice the font size is too tall for one line, so the text must have wrapped.
    EXPECT_GT(bottom - top, 30 * 2) << "over several lines";
    EXPECT_NEAR((top + bottom) / 2, box.y + box.h / 2, 20) << "centred vertically";
    EXPECT_GT(font.Measure("WWW", 30), font.Measure("iii", 30));
    // Width grows in proportion to the size, without rounding glyphs to whole pixels.
    EXPECT_FLOAT_EQ(font.Measure("key", 60), 2 * font.Measure("key", 30));
}

}  // namespace
}  // namespace eng
