#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/adsdk/AdScreen.h"
#include "platform/adsdk/Ads.h"
#include "platform/device/Device.h"
#include "platform/firstperson/TouchStick.h"
#include "platform/render/Font.h"
#include "platform/render/UIDraw.h"
#include "platform/uikit/UI.h"
#include "runner/Runner.h"

namespace {

using eng::Rect;

// One thing a player sees on the screen and must be able to read or reach.
struct Shown {
    std::string name;
    Rect rect;
    const eng::GameObject* object = nullptr;  // null for a banner
    size_t drawn = 0;                         // its first draw
    size_t dimmedBy = 0;                      // the last shade drawn over it, 0 for none
    bool text = false;                        // the ink of a text
};

std::string PathOf(const eng::GameObject& o) {
    std::string p = o.name;
    for (const eng::GameObject* q = o.parent(); q; q = q->parent()) p = q->name + "/" + p;
    return p;
}

bool IsControl(const eng::GameObject& o) {
    return o.GetComponent<eng::Button>() || o.GetComponent<eng::Slider>() || o.GetComponent<eng::Toggle>() ||
           o.GetComponent<eng::TouchStick>();
}

bool Within(const eng::GameObject* inner, const eng::GameObject* outer) {
    for (const eng::GameObject* p = inner; p; p = p->parent())
        if (p == outer) return true;
    return false;
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.w <= 0 && a.h <= 0) return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

bool Covers(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 && inner.x + inner.w <= outer.x + outer.w + 1 &&
           inner.y + inner.h <= outer.y + outer.h + 1;
}

bool Meets(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 2 && h > 2;
}

// The controls, icons and the ink of the texts on screen, from the laid-out rects the renderer draws, and
// the banners the ad network shows. What an opaque panel drawn later hides wholly is left out; what it hides
// only in part (a button peeking out from behind it) is reported in `peeking`.
std::vector<Shown> ShownElements(const eng::Engine& e, const eng::Font& font,
                                 std::vector<std::string>& peeking) {
    const std::vector<eng::UIDrawCmd> cmds = eng::BuildUIDrawList(e);
    std::map<const eng::GameObject*, size_t> dimmedUntil;
    std::map<const eng::GameObject*, Rect> ink;
    std::map<const eng::GameObject*, size_t> first, last;  // the indices of its first and last draws
    std::map<const eng::GameObject*, bool> text;
    std::vector<const eng::GameObject*> order;
    for (size_t i = 0; i < cmds.size(); ++i) {
        const eng::UIDrawCmd& c = cmds[i];
        if (!c.source || c.color.w <= 0.02f) continue;
        const eng::GameObject& o = *c.source;
        Rect r;
        if (c.kind == eng::UIDrawCmd::Kind::Text) {
            for (const eng::GlyphQuad& g : font.Layout(c.text, c.rect, c.fontSize, c.align))
                r = Union(r, g.screen);
            text[&o] = true;
        } else if (IsControl(o) || (c.kind == eng::UIDrawCmd::Kind::Image && !c.icon.empty())) {
            r = c.rect;
        } else {
            continue;  // backdrops, shades, frames
        }
        if (r.w <= 0 || r.h <= 0) continue;
        if (!ink.count(&o)) {
            order.push_back(&o);
            first[&o] = i;
        }
        ink[&o] = Union(ink[&o], r);
        last[&o] = i;
    }
    // What a shade drawn over it dims is the background of what comes after the shade.
    for (size_t j = 0; j < cmds.size(); ++j) {
        const eng::UIDrawCmd& p = cmds[j];
        if (p.kind != eng::UIDrawCmd::Kind::Image || !p.icon.empty() || p.color.w < 0.8f) continue;
        for (const eng::GameObject* o : order)
            if (last[o] < j && Covers(p.rect, ink[o])) dimmedUntil[o] = j;
    }
    std::vector<Shown> out;
    for (const eng::GameObject* o : order) {
        bool hidden = false;
        std::string peeksFrom;
        for (size_t j = last[o] + 1; j < cmds.size() && !hidden; ++j) {
            const eng::UIDrawCmd& p = cmds[j];
            const bool plain = p.kind == eng::UIDrawCmd::Kind::Rect ||
                               (p.kind == eng::UIDrawCmd::Kind::Image && p.icon.empty());
            if (!plain || !p.source || p.color.w < 0.95f || Within(p.source, o)) continue;
            if (Covers(p.rect, ink[o]))
                hidden = true;
            else if (Meets(p.rect, ink[o]) && !(dimmedUntil.count(o) && dimmedUntil[o] < j))
                peeksFrom = PathOf(*p.source);  // unless a shade had already made it the background
        }
        if (hidden) continue;
        if (!peeksFrom.empty()) peeking.push_back(PathOf(*o) + " peeks out from behind " + peeksFrom);
        out.push_back({PathOf(*o), ink[o], o, first[o], dimmedUntil.count(o) ? dimmedUntil[o] : 0, text[o]});
    }
    if (const auto* sdk = e.Get<eng::ads::AdsSdk>())
        for (const auto& b : sdk->banners())
            if (b && b->visible())
                out.push_back(
                    {"banner",
                     eng::ads::BannerRect(static_cast<float>(e.screen.width),
                                          static_cast<float>(e.screen.height), b->size(), b->position()),
                     nullptr, cmds.size(), 0});
    return out;
}

// Overlap of more than a pixel or two each way; a label on its own control or icon, or what a shade dims
// under a panel drawn over it, does not count.
bool Overlap(const Shown& a, const Shown& b) {
    if (a.object && b.object && (Within(a.object, b.object) || Within(b.object, a.object))) return false;
    // Dimmed words still read through a shade: they cross the words drawn over it.
    const bool words = a.text && b.text;
    if (!words && ((a.dimmedBy && a.dimmedBy < b.drawn) || (b.dimmedBy && b.dimmedBy < a.drawn)))
        return false;
    return Meets(a.rect, b.rect);
}

std::string Describe(const Shown& s) {
    return s.name + " [" + std::to_string(static_cast<int>(s.rect.x)) + "," +
           std::to_string(static_cast<int>(s.rect.y)) + " " + std::to_string(static_cast<int>(s.rect.w)) +
           "x" + std::to_string(static_cast<int>(s.rect.h)) + "]";
}

void CheckLayout(const eng::Engine& e, const eng::Font& font) {
    std::vector<std::string> peeking;
    const std::vector<Shown> shown = ShownElements(e, font, peeking);
    EXPECT_FALSE(shown.empty());
    for (const std::string& p : peeking) ADD_FAILURE() << p;
    const float sw = static_cast<float>(e.screen.width), sh = static_cast<float>(e.screen.height);
    for (size_t i = 0; i < shown.size(); ++i) {
        const Rect& r = shown[i].rect;
        EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= sw + 1 && r.y + r.h <= sh + 1)
            << Describe(shown[i]) << " leaves the " << sw << "x" << sh << " screen";
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(Overlap(shown[i], shown[j]))
                << Describe(shown[i]) << " overlaps " << Describe(shown[j]);
    }
}

struct Size {
    int w, h;
};
const Size kSizes[] = {{1280, 720}, {1170, 540}, {540, 1170}};

// Plays one of the window's layout screenshot scripts headless at a screen size, from launch as the app
// starts, so the rects checked are those of the pictures.
struct UILayout : ::testing::Test {
    std::unique_ptr<eng::Engine> engine;
    eng::Font font;
    void SetUp() override {
        const std::string path = eng::Font::DefaultPath();
        if (path.empty() || !font.Load(path)) GTEST_SKIP() << "no font to measure the texts with";
    }
    void Play(const std::string& script, Size s) {
        engine = std::make_unique<eng::Engine>();
        engine->Get<eng::Device>()->SetNativeResolution(s.w, s.h);
        const std::string file = "tests/screens/layout_" + script + ".txt";
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        std::stringstream text;
        text << in.rdbuf();
        std::vector<runner::ScriptLine> lines;
        ASSERT_EQ(runner::ParseScript(text.str(), file, lines).text(), "");
        runner::Scenario scenario(*engine, 1.0f / 60, file);
        size_t i = 0;
        for (; i < lines.size() && (lines[i].verb == "pref" || lines[i].verb == "player-only"); ++i)
            ASSERT_EQ(scenario.Run(lines[i]).error.text(), "");
        eng::Error err;
        ASSERT_TRUE(engine->LoadScene(0, &err)) << err;
        for (; i < lines.size(); ++i) ASSERT_EQ(scenario.Run(lines[i]).error.text(), "");
        scenario.RunFrames(2);  // as the screenshot is taken
    }
};

TEST_F(UILayout, EveryPanelKeepsItsControlsOnScreenAndApartAtEachWindowShape) {
    for (const Size s : kSizes)
        for (const char* view :
             {"menu", "settings", "play_settings", "hud", "held", "captions", "pause", "tips", "gameover"}) {
            SCOPED_TRACE(std::string(view) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
            Play(view, s);
            if (HasFatalFailure()) return;
            CheckLayout(*engine, font);
        }
}

// Held upright, the wide layout shrinks to the phone's narrow side; its words must not shrink with it
// below what a player reads at arm's length.
TEST_F(UILayout, TextsStayLegibleOnAPhoneHeldUpright) {
    const Size upright{540, 1170};
    for (const char* view :
         {"menu", "settings", "play_settings", "hud", "held", "captions", "pause", "tips", "gameover"}) {
        SCOPED_TRACE(view);
        Play(view, upright);
        if (HasFatalFailure()) return;
        // The UI is drawn at the picture's resolution, which a lower quality makes smaller than the window.
        const float toWindow = static_cast<float>(upright.w) / static_cast<float>(engine->screen.width);
        int texts = 0;
        for (const eng::UIDrawCmd& c : eng::BuildUIDrawList(*engine)) {
            if (c.kind != eng::UIDrawCmd::Kind::Text || !c.source || c.color.w <= 0.02f) continue;
            ++texts;
            EXPECT_GE(c.fontSize * toWindow, 16.0f) << PathOf(*c.source) << " '" << c.text << "'";
        }
        EXPECT_GT(texts, 0);
    }
}

}  // namespace
