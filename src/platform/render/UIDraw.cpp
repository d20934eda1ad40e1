/*
 * Flattens the live UI tree into a list of draw commands whose order is the paint order, and does
 * the rectangle arithmetic for showing it. BuildUIDrawList sorts the canvases and walks each one,
 * Element adds one object's commands, and BuildScreenDrawList puts the screen layers on top.
 * IsOpaque and Uncovered work out what a command hides and what is left of an area.
 * LetterboxViewport places the game's screen in the window, and WindowToScreen inverts that
 * placement for points.
 */
#include "platform/render/UIDraw.h"

#include <algorithm>

#include "platform/render/Icons.h"
#include "platform/uikit/UIWidget.h"

namespace eng {

// The search climbs from the element to the root, but each widget is asked about the original
// element. The first answer that is not empty wins.
std::string IconForImage(const GameObject& o, const Image& image) {
    // A named sprite settles it, even if its icon is empty; widgets are not asked.
    if (!image.sprite.name.empty()) return IconForSprite(image.sprite.name);
    // A widget on the element itself, then one above it, draws it.
    for (const GameObject* p = &o; p; p = p->parent())
        for (const auto& c : p->components())
            if (const auto* w = dynamic_cast<const UIWidget*>(c.get()))
                if (std::string icon = w->IconFor(o); !icon.empty()) return icon;
    return {};
}

namespace {

// Scales alpha alone; the colour is not premultiplied.
Vec4 Faded(Vec4 c, float alpha) {
    return {c.x, c.y, c.z, c.w * alpha};
}

// The border lies outside r. The top and bottom strips include the corners and the side strips do
// not, so a translucent colour is not laid twice there.
void Frame(std::vector<UIDrawCmd>& out, const Rect& r, float t, Vec4 c, const GameObject* src) {
    out.push_back({UIDrawCmd::Kind::Rect, {r.x - t, r.y - t, r.w + 2 * t, t}, c, {}, {}, 0, {}, src});
    out.push_back({UIDrawCmd::Kind::Rect, {r.x - t, r.y + r.h, r.w + 2 * t, t}, c, {}, {}, 0, {}, src});
    out.push_back({UIDrawCmd::Kind::Rect, {r.x - t, r.y, t, r.h}, c, {}, {}, 0, {}, src});
    out.push_back({UIDrawCmd::Kind::Rect, {r.x + r.w, r.y, t, r.h}, c, {}, {}, 0, {}, src});
}

// Later commands cover earlier ones, so the order of the blocks matters: picture or plate, slider,
// toggle, text, then the focus frame.
void Element(std::vector<UIDrawCmd>& out, const GameObject& o, float scale, const GameObject* focused) {
    const UIRect* ui = o.GetComponent<UIRect>();
    if (!ui) return;
    const float alpha = UIAlpha(o);
    if (alpha <= 0) return;
    const Rect r = ui->ScreenRect();
    auto rect = [&](Rect rr, Vec4 c) {
        out.push_back({UIDrawCmd::Kind::Rect, rr, Faded(c, alpha), {}, {}, 0, {}, &o});
    };
    const Image* img = o.GetComponent<Image>();
    if (img && img->isActiveAndEnabled())
        out.push_back(
            {UIDrawCmd::Kind::Image, r, Faded(img->color, alpha), IconForImage(o, *img), {}, 0, {}, &o});
    const Button* button = o.GetComponent<Button>();
    if (button && button->isActiveAndEnabled() && !(img && img->isActiveAndEnabled()))
        rect(r, {0.08f, 0.07f, 0.07f, 0.78f});  // a plain plate for buttons drawn without a picture
    if (const Slider* s = o.GetComponent<Slider>(); s && s->isActiveAndEnabled()) {
        const float span = s->maxValue - s->minValue;
        // An empty range shows as 0 instead of dividing by zero. A reversed one works: from 10 to
        // 0, a value of 2.5 gives -7.5 / -10 = 0.75.
        const float f = span != 0 ? Clamp01((s->value - s->minValue) / span) : 0;
        const float th = std::max(2.0f, r.h * 0.3f);
        const Rect track{r.x, r.y + (r.h - th) / 2, r.w, th};
        rect(track, {0.12f, 0.11f, 0.11f, 0.9f});
        rect({track.x, track.y, track.w * f, track.h}, {0.62f, 0.1f, 0.08f, 1});
        // Only a slider the player can move has a knob to take hold of; a progress bar is a plain bar.
        if (s->interactable) {
            // The knob is half as wide as high and centred on the end of the fill: a height of 20
            // gives a knob 16 high and 8 wide, starting 4 before that point.
            const float knob = std::max(r.h * 0.8f, 4.0f);
            rect({r.x + r.w * f - knob / 4, r.y + (r.h - knob) / 2, knob / 2, knob},
                 {0.85f, 0.82f, 0.76f, 1});
        }
    }
    if (const Toggle* t = o.GetComponent<Toggle>(); t && t->isActiveAndEnabled()) {
        // The box is a square at the left end, centred vertically.
        const float side = std::min(r.h, r.w);
        const Rect box{r.x, r.y + (r.h - side) / 2, side, side};
        // Inset by 2 because Frame draws outside the rectangle it is given.
        Frame(out, {box.x + 2, box.y + 2, box.w - 4, box.h - 4}, std::max(1.5f, side * 0.06f),
              Faded({0.85f, 0.82f, 0.76f, 1}, alpha), &o);
        if (t->isOn)
            rect({box.x + side * 0.25f, box.y + side * 0.25f, side * 0.5f, side * 0.5f},
                 {0.62f, 0.1f, 0.08f, 1});
    }
    if (const Label* l = o.GetComponent<Label>();
        l && l->isActiveAndEnabled() && !l->text.empty() && l->ScreenFontSize() >= 1)
        out.push_back({UIDrawCmd::Kind::Text,
                       r,
                       Faded(l->color, alpha),
                       {},
                       l->text,
                       l->ScreenFontSize(),
                       l->alignment,
                       &o});
    // Last, so it lies over the element's own parts; children are added later and can still cover
    // it.
    if (&o == focused) Frame(out, r, std::max(2.0f, 4 * scale), Faded({0.9f, 0.75f, 0.3f, 0.9f}, alpha), &o);
}

}  // namespace

std::vector<UIDrawCmd> BuildUIDrawList(const Engine& engine, const GameObject* focused) {
    std::vector<UIDrawCmd> out;
    std::vector<std::pair<int, const Canvas*>> canvases;
    for (Scene* s : engine.scenes())
        for (GameObject* o : s->Objects())
            if (auto* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled())
                canvases.emplace_back(c->sortOrder, c);
    // Stable, so canvases of equal order keep the order of their scenes and objects.
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, canvas] : canvases) {
        const float scale = canvas->ScaleFactor();
        auto walk = [&](auto&& self, const GameObject& o) -> void {
            // Returning here drops the whole subtree, not just this object.
            if (!o.activeInHierarchy() || UIAlpha(o) <= 0) return;  // children of a hidden panel stay hidden
            Element(out, o, scale, focused);
            for (const GameObject* c : o.children()) self(self, *c);
        };
        walk(walk, canvas->gameObject());
    }
    return out;
}

std::vector<UIDrawCmd> BuildScreenDrawList(const Engine& engine, const GameObject* focused) {
    std::vector<UIDrawCmd> out = BuildUIDrawList(engine, focused);
    for (const ScreenLayer* l : ScreenLayers(engine)) l->Draw(engine, out);
    return out;
}

// An image without an icon is drawn as a plain rectangle, so it counts. Empty rectangles hide
// nothing.
bool IsOpaque(const UIDrawCmd& cmd) {
    return (cmd.kind == UIDrawCmd::Kind::Rect || (cmd.kind == UIDrawCmd::Kind::Image && cmd.icon.empty())) &&
           cmd.color.w >= 1 && cmd.rect.w > 0 && cmd.rect.h > 0;
}

// Each hole is cut out of every piece left by the holes before it, splitting a piece into at most
// four. A 10 x 10 area at the origin less a 4 x 4 hole at (2, 3) leaves 10 x 3 above, 10 x 3
// below, 2 x 4 left and 4 x 4 right: 84 in all.
std::vector<Rect> Uncovered(const Rect& area, const std::vector<Rect>& holes) {
    std::vector<Rect> left;
    if (area.w > 0 && area.h > 0) left.push_back(area);
    for (const Rect& h : holes) {
        std::vector<Rect> next;
        for (const Rect& r : left) {
            const float x0 = std::max(r.x, h.x), x1 = std::min(r.x + r.w, h.x + h.w);
            const float y0 = std::max(r.y, h.y), y1 = std::min(r.y + r.h, h.y + h.h);
            // Rectangles that only touch, and empty holes, leave the piece whole.
            if (x0 >= x1 || y0 >= y1) {
                next.push_back(r);
                continue;
            }
            // The bands above and below the overlap span the rectangle; those beside it only its height.
            if (y0 > r.y) next.push_back({r.x, r.y, r.w, y0 - r.y});
            if (y1 < r.y + r.h) next.push_back({r.x, y1, r.w, r.y + r.h - y1});
            if (x0 > r.x) next.push_back({r.x, y0, x0 - r.x, y1 - y0});
            if (x1 < r.x + r.w) next.push_back({x1, y0, r.x + r.w - x1, y1 - y0});
        }
        left = std::move(next);
    }
    return left;
}

// The smaller ratio wins so that both sides fit: 1280 x 720 in 1920 x 1200 scales by 1.5 to 1920 x
// 1080, with bars of 60 above and below.
Rect LetterboxViewport(int outW, int outH, int screenW, int screenH) {
    if (outW <= 0 || outH <= 0 || screenW <= 0 || screenH <= 0)
        return {0, 0, static_cast<float>(outW), static_cast<float>(outH)};
    const float scale = std::min(static_cast<float>(outW) / screenW, static_cast<float>(outH) / screenH);
    const float w = std::round(screenW * scale), h = std::round(screenH * scale);
    // Rounding down keeps the origin on whole pixels; an odd spare pixel goes to the right or
    // bottom bar.
    return {std::floor((outW - w) / 2), std::floor((outH - h) / 2), w, h};
}

// Points on the bars are not clamped: in a 1920 x 1200 window showing 1280 x 720, y = 0 gives -60
// * 720 / 1080 = -40.
Vec2 WindowToScreen(Vec2 p, int outW, int outH, int screenW, int screenH) {
    const Rect vp = LetterboxViewport(outW, outH, screenW, screenH);
    if (vp.w <= 0 || vp.h <= 0) return p;
    return {(p.x - vp.x) * screenW / vp.w, (p.y - vp.y) * screenH / vp.h};
}

}  // namespace eng
