/*
 * Lays out UI elements, keeps the state of controls and routes presses to them. A layout request
 * climbs through parent UIRects to the canvas or screen, and screen rectangles are computed anew
 * on each call. For each press of the frame, UISystem finds the topmost element under the point,
 * climbs to the nearest control and triggers it, and the control then invokes its event. Panels
 * above an element can hide it from presses or make it swallow them.
 */
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Depends on height alone: a 540 pixel high screen with a 1080 reference gives 0.5. A reference
// height of zero or less falls back to 1080, which avoids dividing by zero.
float Canvas::ScaleFactor() const {
    const float refH = referenceResolution.y > 0 ? referenceResolution.y : 1080.0f;
    return static_cast<float>(engine().screen.height) / refH;
}

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution).Field("sortOrder", &Canvas::sortOrder);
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

// Returns the screen rectangle and, through scale, the pixels per reference unit that children
// must use. For example, in a 1920x1080 parent at scale 1, anchors and pivot at 0.5, size 200x100
// and position (0, 100) put the pivot at (960, 440) and the top-left corner at (860, 390).
Rect UIRect::Layout(Vec2& scale) const {
    const GameObject& o = gameObject();
    const UIRect* pr = nullptr;
    for (const GameObject* p = o.parent(); p; p = p->parent()) {
        // UIRect is tested before Canvas, so a canvas object that has its own rectangle still acts
        // as the parent; one without ends the search.
        if ((pr = p->GetComponent<UIRect>())) break;
        if (p->GetComponent<Canvas>()) break;
    }
    // Offsets are in reference pixels, scaled like the parent they sit in.
    Rect parent;
    Vec2 k;
    if (pr) {
        parent = pr->Layout(k);
    } else {
        const Canvas* canvas = o.GetComponentInParent<Canvas>();
        k = Vec2(canvas ? canvas->ScaleFactor() : 1.0f);
        parent = {0, 0, static_cast<float>(engine().screen.width),
                  static_cast<float>(engine().screen.height)};
    }
    // Anchors measure from the parent's bottom-left, as in the scene files; the screen's y runs down.
    const float ax0 = parent.x + anchorMin.x * parent.w;
    const float ax1 = parent.x + anchorMax.x * parent.w;
    const float ay0 = parent.y + (1 - anchorMin.y) * parent.h;  // bottom edge on screen
    const float ay1 = parent.y + (1 - anchorMax.y) * parent.h;  // top edge on screen
    const Vec3 own = o.transform.localScale();
    // The anchor span is already in screen pixels, so only sizeDelta is multiplied by the parent's
    // scale. With equal anchors the span is 0 and sizeDelta is the whole size.
    const float w = ((ax1 - ax0) + sizeDelta.x * k.x) * std::abs(own.x);
    const float h = ((ay0 - ay1) + sizeDelta.y * k.y) * std::abs(own.y);
    const float pivotX = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * k.x;
    const float pivotY = ay0 - (ay0 - ay1) * pivot.y - anchoredPosition.y * k.y;
    // Includes this element's own scale, so it accumulates down the hierarchy. The absolute value
    // keeps mirrored elements at a positive size.
    scale = {k.x * std::abs(own.x), k.y * std::abs(own.y)};
    return Rect{pivotX - w * pivot.x, pivotY - h * (1 - pivot.y), w, h};
}

void UIRect::Describe(TypeInfo<UIRect>& t) {
    t.Field("anchorMin", &UIRect::anchorMin)
        .Field("anchorMax", &UIRect::anchorMax)
        .Field("pivot", &UIRect::pivot)
        .Field("anchoredPosition", &UIRect::anchoredPosition)
        .Field("sizeDelta", &UIRect::sizeDelta);
}

void Panel::Describe(TypeInfo<Panel>& t) {
    t.Field("alpha", &Panel::alpha)
        .Field("blocksInput", &Panel::blocksInput)
        .Field("interactable", &Panel::interactable);
}

void Image::Describe(TypeInfo<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget);
}

void Label::Describe(TypeInfo<Label>& t) {
    t.Field("text", &Label::text)
        .Field("color", &Label::color)
        .Field("fontSize", &Label::fontSize)
        .Field("alignment", &Label::alignment)
        .Op("SetText", &Label::SetText);
}

void Button::Press() {
    // Checked here as well as in UISystem, because Press is also registered as an operation and
    // can be called without a hit test.
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke(engine());
}

void Button::Describe(TypeInfo<Button>& t) {
    t.Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Op("Press", &Button::Press);
}

float Slider::Normalise(float v) const {
    // Ordering the bounds lets minValue exceed maxValue, as std::clamp requires low not above
    // high.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::OnCreate() {
    value = Normalise(value);
}

void Slider::SetValue(float v) {
    v = Normalise(v);
    // Compared after normalising, so with whole numbers 2.6 followed by 3.2 is one change to 3 and
    // one event.
    if (v == value) return;
    // Stored before the event, so a handler that reads the slider sees the new value, and setting
    // that value again ends the recursion.
    value = v;
    onValueChanged.Invoke(engine(), json(value));
}

void Slider::SetValueWithoutNotify(float v) {
    value = Normalise(v);
}

void Slider::PressAt(float fraction) {
    if (!interactable) return;
    // The fraction runs from minValue to maxValue: on a 0 to 10 slider with whole numbers, 0.26
    // gives 2.6 and is stored as 3.
    SetValue(minValue + Clamp01(fraction) * (maxValue - minValue));
}

void Slider::Describe(TypeInfo<Slider>& t) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("interactable", &Slider::interactable)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Op("SetValue", &Slider::SetValue);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    onValueChanged.Invoke(engine(), json(isOn));
}

void Toggle::Describe(TypeInfo<Toggle>& t) {
    t.Field("isOn", &Toggle::isOn)
        .Field("interactable", &Toggle::interactable)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Op("SetIsOn", &Toggle::SetIsOn);
}

namespace {

bool IsControl(const GameObject& o) {
    return o.GetComponent<Button>() || o.GetComponent<Slider>() || o.GetComponent<Toggle>();
}

// Panels above an element decide whether it can be seen and pressed at all.
bool VisibleToPresses(const GameObject& o) {
    // The element's own panel counts too. A failure here makes HitTest pass over the element, so
    // the press can land on what lies beneath it.
    for (const GameObject* p = &o; p; p = p->parent())
        if (const Panel* g = p->GetComponent<Panel>(); g && g->isActiveAndEnabled())
            if (g->alpha <= 0 || !g->blocksInput) return false;
    return true;
}

bool TakesPresses(const GameObject& o) {
    // Controls count even when disabled, so a disabled button still stops a press from reaching
    // what is under it.
    if (IsControl(o)) return true;
    if (const Image* i = o.GetComponent<Image>(); i && i->isActiveAndEnabled() && i->raycastTarget)
        return true;
    if (const Panel* g = o.GetComponent<Panel>();
        g && g->isActiveAndEnabled() && g->alpha > 0 && g->blocksInput)
        return true;
    return false;
}

}  // namespace

// Adds the interactable test, which HitTest leaves out on purpose of order: an element under a
// non-interactable panel is still hit, but Press then does nothing with it.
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
    // The stable sort keeps canvases with equal sortOrder in scene order, so the later one wins a
    // tie.
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    GameObject* top = nullptr;
    for (auto& [order, root] : canvases) {
        auto walk = [&](auto&& self, GameObject* o) -> void {
            if (!o->activeInHierarchy()) return;
            // Each match replaces the previous one, so the last in draw order remains. Children
            // are walked even if the parent does not contain the point, since they may extend
            // beyond it.
            if (const UIRect* r = o->GetComponent<UIRect>();
                r && TakesPresses(*o) && VisibleToPresses(*o) && r->ScreenRect().Contains(point))
                top = o;
            for (GameObject* c : o->children()) self(self, c);
        };
        walk(walk, root);
    }
    return top;
}

// Climbs from the hit element, so pressing an image inside a button presses the button. The first
// control found decides: if it is unreachable or disabled, the result is null and no outer control
// is tried.
Component* UISystem::Press(Vec2 point) {
    GameObject* hit = HitTest(point);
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
            const Rect r = o->GetComponent<UIRect>() ? o->GetComponent<UIRect>()->ScreenRect() : Rect{};
            // Turns the horizontal position into a fraction; without a usable width the slider
            // goes to its middle.
            s->PressAt(r.w > 0 ? (point.x - r.x) / r.w : 0.5f);
            return s;
        }
        return nullptr;
    }
    return nullptr;
}

void UISystem::PreUpdate() {
    for (const Vec2& p : engine().input.presses()) Press(p);
}

HE_REGISTER_COMPONENT(Canvas)
HE_REGISTER_COMPONENT(UIRect)
HE_REGISTER_COMPONENT(Panel)
HE_REGISTER_COMPONENT(Image)
HE_REGISTER_COMPONENT(Label)
HE_REGISTER_COMPONENT(Button)
HE_REGISTER_COMPONENT(Slider)
HE_REGISTER_COMPONENT(Toggle)
HE_REGISTER_SUBSYSTEM(UISystem)

}  // namespace eng
