/*
 * Lays UI elements out on the screen and delivers the frame's presses to them. UIRect works down
 * from the canvas scale and its parents' rectangles to its own, and both drawing sizes and hit
 * testing rest on that result, computed afresh at each call. UISystem::PreUpdate lets screen
 * layers and the gamepad focus handle the input first, then sends each press through HitTest to a
 * control, whose change or click binding runs at once. Sliders caught by a touch stay in dragged_
 * across frames. Screen layers report edge covers, which can shrink the canvas area or shift
 * single elements.
 */
#include "platform/uikit/UI.h"

#include <algorithm>
#include <cmath>

namespace eng {

// The number of subsystems is the cache's key: the scan runs again when it differs from the last
// count. The pointers are borrowed from the engine's subsystems and own nothing.
const std::vector<ScreenLayer*>& UISystem::layers() const {
    const auto& services = engine().subsystems();
    if (layersOf_ != services.size()) {
        layers_.clear();
        for (const auto& s : services)
            if (auto* l = dynamic_cast<ScreenLayer*>(s.get())) layers_.push_back(l);
        layersOf_ = services.size();
    }
    return layers_;
}

// Without a UISystem there is no cache to borrow, so the subsystems are scanned on each call and
// layout still sees the covers.
std::vector<ScreenLayer*> ScreenLayers(const Engine& engine) {
    if (const UISystem* ui = engine.Get<UISystem>()) return ui->layers();
    std::vector<ScreenLayer*> out;
    for (const auto& s : engine.subsystems())
        if (auto* l = dynamic_cast<ScreenLayer*>(s.get())) out.push_back(l);
    return out;
}

namespace {

std::vector<EdgeCover> EdgeCovers(const Engine& engine) {
    std::vector<EdgeCover> out;
    const float sw = static_cast<float>(engine.screen.width), sh = static_cast<float>(engine.screen.height);
    for (const ScreenLayer* l : ScreenLayers(engine)) l->EdgeCovers(sw, sh, out);
    return out;
}

// The lowest edge of the top covers and the highest edge of the others bound the area. On a 1000
// px high screen, a top cover ending at 100 and a bottom one starting at 900 leave y 100 and
// height 800.
Rect SafeArea(const Engine& engine, const std::vector<EdgeCover>& covers) {
    const float sw = static_cast<float>(engine.screen.width), sh = static_cast<float>(engine.screen.height);
    float top = 0, bottom = sh;
    for (const EdgeCover& c : covers) {
        if (c.top)
            top = std::max(top, c.rect.y + c.rect.h);
        else
            bottom = std::min(bottom, c.rect.y);
    }
    // Covers that meet or overlap leave no room, so the full screen is used; a zero or negative
    // height would otherwise reach the canvas scale.
    if (bottom <= top) return {0, 0, sw, sh};
    return {0, top, sw, bottom - top};
}

// A cover across most of the screen's width (a banner on a portrait phone) leaves no corner free: the UI is
// laid out below it. A narrower one (landscape) only moves what it would hide.
bool CoverSpansTheWidth(const Engine& engine, const Rect& safe, const std::vector<EdgeCover>& covers) {
    // A full-height safe area gives nothing to lay out around, whatever the covers' widths.
    if (safe.h >= static_cast<float>(engine.screen.height)) return false;
    const float sw = static_cast<float>(engine.screen.width);
    for (const EdgeCover& c : covers)
        if (c.rect.w > sw * 0.6f) return true;
    return false;
}

// Moves the rectangle vertically only and keeps its size. The target is the edge of the combined
// safe area, not of the one cover it met, so stacked covers are cleared together. With a bottom
// cover from y 1000, a 60 px high element at y 980 goes to 940.
void KeepClearOfCovers(const Engine& engine, Rect& r, const std::vector<EdgeCover>& covers) {
    if (covers.empty()) return;
    const Rect safe = SafeArea(engine, covers);
    for (const EdgeCover& c : covers) {
        const Rect& br = c.rect;
        // Strict comparisons: an element that merely touches a cover's edge stays in place.
        const bool meets = r.x < br.x + br.w && br.x < r.x + r.w && r.y < br.y + br.h && br.y < r.y + r.h;
        if (!meets) continue;
        if (c.top)
            r.y = std::max(r.y, safe.y);
        else
            r.y = std::min(r.y, safe.y + safe.h - r.h);
    }
}

}  // namespace

Rect SafeArea(const Engine& engine) {
    return SafeArea(engine, EdgeCovers(engine));
}

// A reference side of zero or less falls back to 1920 or 1080, which also keeps the divisions
// below valid. A 1080x1920 screen with the default reference gives min(0.5625, 1.78), so 0.5625.
float Canvas::ScaleFactor() const {
    const float refW = referenceResolution.x > 0 ? referenceResolution.x : 1920.0f;
    const float refH = referenceResolution.y > 0 ? referenceResolution.y : 1080.0f;
    // The whole reference frame fits, whichever side is the short one: a portrait phone or a narrowed
    // window shrinks the UI instead of cutting off its sides.
    const std::vector<EdgeCover> covers = EdgeCovers(engine());
    const Rect safe = SafeArea(engine(), covers);
    const Rect area = CoverSpansTheWidth(engine(), safe, covers)
                          ? safe
                          : Rect{0, 0, static_cast<float>(engine().screen.width),
                                 static_cast<float>(engine().screen.height)};
    return std::min(area.w / refW, area.h / refH);
}

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.Field<&Canvas::referenceResolution>("referenceResolution").Field<&Canvas::sortOrder>("sortOrder");
}

Rect UIRect::ScreenRect() const {
    Vec2 k;
    return Layout(k);
}

Vec2 UIRect::ScreenScale() const {
    Vec2 k;
    Layout(k);
    return k;
}

// Recurses up to the outermost UIRect below or on the canvas object, then comes back down: each
// level gets its parent's screen rectangle and scale and hands its own on. `scale` is an output
// that includes this element's localScale.
Rect UIRect::Layout(Vec2& scale) const {
    const GameObject& o = gameObject();
    const UIRect* pr = nullptr;
    // UIRect is looked for before Canvas on each ancestor, so a UIRect on the canvas object itself
    // still acts as a parent, while nothing above the canvas does.
    for (const GameObject* p = o.parent(); p; p = p->parent()) {
        if ((pr = p->GetComponent<UIRect>())) break;
        if (p->GetComponent<Canvas>()) break;
    }
    // Offsets are in reference pixels, scaled like the parent they sit in.
    Rect parent;
    Vec2 k;
    const std::vector<EdgeCover> covers = EdgeCovers(engine());
    if (pr) {
        parent = pr->Layout(k);
    } else {
        const Canvas* canvas = o.GetComponentInParent<Canvas>();
        k = Vec2(canvas ? canvas->ScaleFactor() : 1.0f);
        parent = SafeArea(engine(), covers);
        if (!CoverSpansTheWidth(engine(), parent, covers))
            parent = {0, 0, static_cast<float>(engine().screen.width),
                      static_cast<float>(engine().screen.height)};
    }
    // Only the rectangle is replaced, even under another UIRect; the scale k still comes from the
    // parent or canvas, so offsets keep their size.
    if (!safeArea)
        parent = {0, 0, static_cast<float>(engine().screen.width),
                  static_cast<float>(engine().screen.height)};
    // Anchors measure from the parent's bottom-left, as in the scene files; the screen's y runs down.
    const float ax0 = parent.x + anchorMin.x * parent.w;
    const float ax1 = parent.x + anchorMax.x * parent.w;
    const float ay0 = parent.y + (1 - anchorMin.y) * parent.h;  // bottom edge on screen
    const float ay1 = parent.y + (1 - anchorMax.y) * parent.h;  // top edge on screen
    const Vec3 own = o.transform.localScale();
    // Anchors set apart give the element that share of its parent, and sizeDelta adds to it:
    // anchors 0 and 1 with sizeDelta.x -20 make it 20 reference pixels narrower than the parent.
    // The absolute value keeps a mirrored element's width positive, as Contains needs.
    const float w = ((ax1 - ax0) + sizeDelta.x * k.x) * std::abs(own.x);
    const float h = ((ay0 - ay1) + sizeDelta.y * k.y) * std::abs(own.y);
    // The pivot point is placed first and the rectangle hung around it, so localScale grows the
    // element about its pivot. In a 1920x1080 parent at scale 1, a centred 100x100 element with
    // anchoredPosition (0, 100) has its pivot at (960, 440) and its corner at (910, 390).
    const float pivotX = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * k.x;
    const float pivotY = ay0 - (ay0 - ay1) * pivot.y - anchoredPosition.y * k.y;
    scale = {k.x * std::abs(own.x), k.y * std::abs(own.y)};
    Rect r{pivotX - w * pivot.x, pivotY - h * (1 - pivot.y), w, h};
    // A placed element (not one stretched over its parent) that a banner would cover moves off it, into
    // the safe area; its children move with it. What the banner leaves clear stays where it was designed.
    if (safeArea && anchorMin == anchorMax) KeepClearOfCovers(engine(), r, covers);
    return r;
}

// Without a UIRect there is no layout to scale by, and the design size is returned as it is.
float Label::ScreenFontSize() const {
    const UIRect* ui = gameObject().GetComponent<UIRect>();
    if (!ui) return fontSize;
    const float scaled = fontSize * ui->ScreenScale().y;
    const float sw = static_cast<float>(engine().screen.width),
                sh = static_cast<float>(engine().screen.height);
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    const float k = canvas ? canvas->ScaleFactor() : 1.0f;
    // Landscape and square screens need no minimum; the other two tests keep the division below
    // from meeting zero.
    if (sh <= sw || fontSize <= 0 || k <= 0) return scaled;
    // Upright, the wide reference frame shrinks to the narrow side and its texts with it: a phone's text
    // stays at about 17 px a line on a 540 px wide screen. A tween growing the label still scales it.
    const float floor = sw / 32;
    // The minimum is compared with the size at canvas scale alone, leaving localScale as a free
    // factor. On a 540x960 screen k is 0.28125, so size 36 comes to 10.1 px and is raised to 16.9;
    // a tween at 1.2 then shows 20.25.
    return scaled * std::max(1.0f, floor / (fontSize * k));
}

void UIRect::Describe(TypeInfo<UIRect>& t) {
    t.Field<&UIRect::anchorMin>("anchorMin")
        .Field<&UIRect::anchorMax>("anchorMax")
        .Field<&UIRect::pivot>("pivot")
        .Field<&UIRect::anchoredPosition>("anchoredPosition")
        .Field<&UIRect::sizeDelta>("sizeDelta")
        .Field<&UIRect::safeArea>("safeArea");
}

void Panel::Describe(TypeInfo<Panel>& t) {
    t.Field<&Panel::alpha>("alpha")
        .Field<&Panel::blocksInput>("blocksInput")
        .Field<&Panel::interactable>("interactable")
        .Op<&Panel::SetShown>("SetShown");
}

void Image::Describe(TypeInfo<Image>& t) {
    t.Field<&Image::sprite>("sprite").Field<&Image::color>("color").Field<&Image::raycastTarget>(
        "raycastTarget");
}

void Label::Describe(TypeInfo<Label>& t) {
    t.Field<&Label::text>("text")
        .Field<&Label::color>("color")
        .Field<&Label::fontSize>("fontSize")
        .Field<&Label::alignment>("alignment")
        .Op<&Label::SetText>("SetText");
}

// Also registered as an operation, so it checks its own state instead of relying on
// UISystem::Press having done so.
void Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke(engine());
}

void Button::Describe(TypeInfo<Button>& t) {
    t.Field<&Button::onClick>("onClick")
        .Field<&Button::interactable>("interactable")
        .Op<&Button::Press>("Press");
}

float Slider::Normalise(float v) const {
    // std::clamp requires ordered bounds, and a slider may run backwards, from 10 down to 0.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// Brings the starting value into range without firing the change binding.
void Slider::OnCreate() {
    value = Normalise(value);
}

void Slider::SetValue(float v) {
    v = Normalise(v);
    // Compared after normalising: 3.2 on a whole-number slider standing at 3 changes nothing and
    // fires nothing.
    if (v == value) return;
    // Stored before the binding runs, so a handler that reads the slider sees the new value, and
    // one that sets the same value again ends there.
    value = v;
    onValueChanged.Invoke(engine(), json(value));
}

void Slider::SetValueWithoutNotify(float v) {
    value = Normalise(v);
}

void Slider::PressAt(float fraction) {
    if (!interactable) return;
    // The clamp lets a drag run past either end of the track and hold the end value. A slider from
    // 10 to 0 pressed at 0.25 gets 7.5.
    SetValue(minValue + Clamp01(fraction) * (maxValue - minValue));
}

void Slider::Describe(TypeInfo<Slider>& t) {
    t.Field<&Slider::minValue>("minValue")
        .Field<&Slider::maxValue>("maxValue")
        .Field<&Slider::wholeNumbers>("wholeNumbers")
        .Field<&Slider::value>("value")
        .Field<&Slider::interactable>("interactable")
        .Field<&Slider::onValueChanged>("onValueChanged")
        .Op<&Slider::SetValue>("SetValue");
}

// The interactable flag is not consulted here; UISystem::Press tests it before pressing the
// toggle.
void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    onValueChanged.Invoke(engine(), json(isOn));
}

void Toggle::Describe(TypeInfo<Toggle>& t) {
    t.Field<&Toggle::isOn>("isOn")
        .Field<&Toggle::interactable>("interactable")
        .Field<&Toggle::onValueChanged>("onValueChanged")
        .Op<&Toggle::SetIsOn>("SetIsOn");
}

namespace {

// Disabled controls count too: they still catch the press, which UISystem::Press then drops.
bool IsControl(const GameObject& o) {
    return o.GetComponent<Button>() || o.GetComponent<Slider>() || o.GetComponent<Toggle>();
}

// Panels above an element decide whether it can be seen and pressed at all.
bool VisibleToPresses(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (const Panel* g = p->GetComponent<Panel>(); g && g->isActiveAndEnabled())
            if (g->alpha <= 0 || !g->blocksInput) return false;
    return true;
}

// A panel's interactable flag plays no part in hit testing, so a panel with it off still stops
// presses from reaching what lies behind.
bool TakesPresses(const GameObject& o) {
    if (IsControl(o)) return true;
    if (const Image* i = o.GetComponent<Image>(); i && i->isActiveAndEnabled() && i->raycastTarget)
        return true;
    if (const Panel* g = o.GetComponent<Panel>();
        g && g->isActiveAndEnabled() && g->alpha > 0 && g->blocksInput)
        return true;
    return false;
}

float SliderFraction(const GameObject& o, Vec2 point) {
    const UIRect* ui = o.GetComponent<UIRect>();
    const Rect r = ui ? ui->ScreenRect() : Rect{};
    // The result may lie outside 0..1, which PressAt clamps. A track without width gives the
    // middle instead of dividing by zero.
    return r.w > 0 ? (point.x - r.x) / r.w : 0.5f;
}

}  // namespace

// Each alpha is clamped before multiplying, so a panel above 1 cannot brighten a faded one; two
// panels at 0.5 give 0.25.
float UIAlpha(const GameObject& o) {
    float a = 1;
    for (const GameObject* p = &o; p; p = p->parent())
        if (const Panel* g = p->GetComponent<Panel>(); g && g->isActiveAndEnabled()) a *= Clamp01(g->alpha);
    return a;
}

// Adds to the visibility test that every enabled panel on or above the object is interactable.
bool UISystem::Reachable(const GameObject& o) {
    if (!o.activeInHierarchy() || !VisibleToPresses(o)) return false;
    for (const GameObject* p = &o; p; p = p->parent())
        if (const Panel* g = p->GetComponent<Panel>(); g && g->isActiveAndEnabled() && !g->interactable)
            return false;
    return true;
}

GameObject* UISystem::HitTest(Vec2 point) const {
    // Draw order: canvases by sort order, then depth first; the last element under the point is on top.
    std::vector<std::pair<int, GameObject*>> canvases;
    for (Scene* s : engine().scenes())
        for (GameObject* o : s->Objects())
            if (auto* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled())
                canvases.emplace_back(c->sortOrder, o);
    // The stable sort keeps canvases of equal order in scene order, so ties resolve the same way
    // each frame.
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    GameObject* top = nullptr;
    for (auto& [order, root] : canvases) {
        // The lambda receives itself as an argument in order to recurse. An inactive object ends
        // its whole branch, but a miss does not: children are tested even where they stick out of
        // their parent.
        auto walk = [&](auto&& self, GameObject* o) -> void {
            if (!o->activeInHierarchy()) return;
            if (const UIRect* r = o->GetComponent<UIRect>();
                r && TakesPresses(*o) && VisibleToPresses(*o) && r->ScreenRect().Contains(point))
                top = o;
            for (GameObject* c : o->children()) self(self, c);
        };
        walk(walk, root);
    }
    return top;
}

Component* UISystem::Press(Vec2 point) {
    GameObject* hit = HitTest(point);
    // Climbs from the hit element to the nearest object with a control, so a press on a picture
    // inside a button counts as the button's.
    for (GameObject* o = hit; o; o = o->parent()) {
        if (!IsControl(*o)) continue;
        if (!Reachable(*o)) return nullptr;
        if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable) {
            b->Press();
            return b;
        }
        if (auto* t = o->GetComponent<Toggle>(); t && t->isActiveAndEnabled() && t->interactable) {
            t->Press();
            return t;
        }
        if (auto* s = o->GetComponent<Slider>(); s && s->isActiveAndEnabled() && s->interactable) {
            s->PressAt(SliderFraction(*o, point));
            return s;
        }
        // The nearest control settles the matter: when it is disabled the press is swallowed, not
        // passed to a control further up.
        return nullptr;
    }
    return nullptr;
}

void UISystem::PreUpdate() {
    // What is shown above every canvas hears the frame's input first; then the gamepad's focus, which may
    // turn an action into a press.
    for (ScreenLayer* l : layers()) l->TakeInput(engine().input);
    // Must come before the presses are read, since the focus adds its own to the same input.
    focus_.Update(engine(), engine().input);
    const Input& in = engine().input;
    for (const Vec2& p : in.presses()) {
        Component* took = Press(p);
        // A press is matched to its finger by an identical position among touches that began this
        // frame. Without a match the slider still jumps to the point, but no drag starts.
        if (auto* s = dynamic_cast<Slider*>(took)) {
            // The finger (or mouse) that went down on a slider keeps it until lifted, wherever it moves.
            for (const Touch& t : in.touches())
                if (t.phase == Touch::Phase::Began && t.position.x == p.x && t.position.y == p.y)
                    dragged_[t.id] = Ref<Slider>(s);
        }
    }
    for (const Touch& t : in.touches()) {
        auto it = dragged_.find(t.id);
        if (it == dragged_.end()) continue;
        Slider* s = it->second.get();
        // A slider that is gone, disabled or out of reach loses its finger for good; becoming
        // usable again does not resume the drag without a new press.
        if (t.phase == Touch::Phase::Ended || !s || !s->isActiveAndEnabled() || !s->interactable ||
            !Reachable(s->gameObject())) {
            dragged_.erase(it);
            continue;
        }
        // A touch that began this frame was already handled by Press above, so only movement sets
        // the value here.
        if (t.phase == Touch::Phase::Moved) s->PressAt(SliderFraction(s->gameObject(), t.position));
    }
}

}  // namespace eng
