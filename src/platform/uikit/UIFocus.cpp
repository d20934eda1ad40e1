/*
 * Moves a gamepad focus among the controls and turns actions into presses or slider steps. Update
 * runs once a frame: it drops a focus that can't be reached, handles the directions, queues
 * presses at the centres of controls for UISystem to deliver, and last drags a held slider. Move
 * collects the candidates with FocusableControls and leaves the choice to PickFocus, which knows
 * only rectangles. The slider hold, its time and its unrounded target persist between frames.
 */
#include "platform/uikit/UIFocus.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/uikit/UI.h"

namespace eng {

int PickFocus(const std::vector<Rect>& controls, int current, Vec2 dir) {
    if (controls.empty()) return -1;
    // Without a valid current index the top-left control wins. Tops within 1 px count as the same
    // row, where the smaller x decides, so tiny layout differences don't upset the order.
    if (current < 0 || current >= static_cast<int>(controls.size())) {
        int best = 0;
        for (int i = 1; i < static_cast<int>(controls.size()); ++i) {
            const Rect &a = controls[static_cast<size_t>(i)], &b = controls[static_cast<size_t>(best)];
            if (a.y < b.y - 1 || (std::abs(a.y - b.y) <= 1 && a.x < b.x)) best = i;
        }
        return best;
    }
    const Vec2 from = controls[static_cast<size_t>(current)].Center();
    // A zero direction can't be normalised, so it is taken as down.
    const Vec2 d = glm::length(dir) > 0 ? glm::normalize(dir) : Vec2(0, 1);
    int best = -1;
    float bestScore = 0;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        if (i == current) continue;
        const Vec2 to = controls[static_cast<size_t>(i)].Center() - from;
        const float along = glm::dot(to, d);
        // Controls behind, level with or less than about a pixel ahead are not in this direction.
        if (along <= 1) continue;
        const float across = std::abs(to.x * d.y - to.y * d.x);
        if (across > along * 2) continue;  // well off to the side: not "that way"
        // Sideways distance costs double: a control 100 ahead and 10 aside scores 120 and beats
        // one 80 ahead and 30 aside, at 140.
        const float score = along + across * 2;
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

namespace {

// Tests the control's own state only; panels above it are left to UISystem::Reachable.
const Component* UsableControl(const GameObject& o) {
    if (auto* b = o.GetComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable) return b;
    if (auto* t = o.GetComponent<Toggle>(); t && t->isActiveAndEnabled() && t->interactable) return t;
    if (auto* s = o.GetComponent<Slider>(); s && s->isActiveAndEnabled() && s->interactable) return s;
    return nullptr;
}

// A picture's name as plain lowercase letters and digits ("Icon_Crouch" -> "iconcrouch").
std::string Plain(const std::string& name) {
    std::string s;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The order of the words is their priority: the first word is tried on all controls before the
// second. Both sides are reduced by Plain, so "crouch" finds "Icon_Crouch".
GameObject* ButtonShowing(const Engine& engine, const std::vector<std::string>& words) {
    const std::vector<GameObject*> controls = UIFocus::FocusableControls(engine);
    for (const std::string& w : words)
        for (GameObject* o : controls)
            if (const Image* img = o->GetComponent<Image>();
                img && o->GetComponent<Button>() &&
                Plain(img->sprite.name).find(Plain(w)) != std::string::npos)
                return o;
    return nullptr;
}

}  // namespace

std::vector<GameObject*> UIFocus::FocusableControls(const Engine& engine) {
    std::vector<GameObject*> out;
    const UISystem* ui = engine.Get<UISystem>();
    std::vector<std::pair<int, const Canvas*>> canvases;
    for (Scene* s : engine.scenes())
        for (GameObject* o : s->Objects())
            if (auto* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled())
                canvases.emplace_back(c->sortOrder, c);
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    auto walk = [&](auto&& self, GameObject& o) -> void {
        if (!o.activeInHierarchy() || UIAlpha(o) <= 0) return;
        if (const UIRect* r = o.GetComponent<UIRect>(); r && UsableControl(o) && UISystem::Reachable(o)) {
            // Covered by a panel drawn above it: a press would not reach it, so neither does the focus.
            const GameObject* hit = ui ? ui->HitTest(r->ScreenRect().Center()) : &o;
            bool reaches = false;
            // The topmost element may be a picture inside the control, so the hit is followed up
            // through its parents.
            for (const GameObject* h = hit; h && !reaches; h = h->parent()) reaches = h == &o;
            // A control beneath two listed canvases is walked twice but must be listed once.
            if (reaches && std::find(out.begin(), out.end(), &o) == out.end()) out.push_back(&o);
        }
        for (GameObject* c : o.children()) self(self, *c);
    };
    for (auto& [order, canvas] : canvases) walk(walk, canvas->gameObject());
    return out;
}

void UIFocus::Clear() {
    focused_.reset();
    sliderHold_ = 0;
}

// `rects` runs parallel to `controls`, so the picked index fits both. A focused object missing
// from the list leaves current at -1 and the move starts at the top-left control; when nothing
// lies ahead the focus stays put.
void UIFocus::Move(const Engine& engine, Vec2 dir) {
    const std::vector<GameObject*> controls = FocusableControls(engine);
    std::vector<Rect> rects;
    int current = -1;
    for (size_t i = 0; i < controls.size(); ++i) {
        rects.push_back(controls[i]->GetComponent<UIRect>()->ScreenRect());
        if (controls[i] == focused_.get()) current = static_cast<int>(i);
    }
    const int next = PickFocus(rects, current, dir);
    if (next >= 0) focused_ = controls[static_cast<size_t>(next)];
}

void UIFocus::Update(Engine& engine, Input& in) {
    if (GameObject* f = focused_.get(); f && !UISystem::Reachable(*f)) focused_.reset();
    struct Way {
        const char* action;
        Vec2 dir;
    };
    static constexpr Way kWays[] = {
        {"FocusUp", {0, -1}}, {"FocusDown", {0, 1}}, {"FocusLeft", {-1, 0}}, {"FocusRight", {1, 0}}};
    bool stepped = false;  // the hold counts from the frame after the step
    for (const Way& w : kWays) {
        // Releasing any of the four directions ends the hold. It is checked before the new press,
        // so a release and press in one frame start a fresh hold.
        if (in.GetActionUp(w.action)) sliderHold_ = 0;
        if (!in.GetActionDown(w.action)) continue;
        if (GameObject* f = focused_.get(); f && w.dir.y == 0)
            if (Slider* s = f->GetComponent<Slider>()) {
                // One press moves a slider by 1, or by a tenth of its range: 0.1 on a 0..1 track.
                // Left and right never move the focus off a slider; up and down do.
                const float step = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) / 10;
                s->SetValue(s->value + step * w.dir.x);
                sliderHold_ = w.dir.x;
                sliderHeld_ = 0;
                // Taken after SetValue, so the drag starts from the clamped value.
                sliderTarget_ = s->value;
                stepped = true;
                continue;
            }
        Move(engine, w.dir);
    }
    // Sliders move with left and right; every other control takes the press.
    if (GameObject* f = focused_.get(); f && in.GetActionDown("Submit") && !f->GetComponent<Slider>())
        in.AddPress(f->GetComponent<UIRect>()->ScreenRect().Center());
    // These presses need no focus. ButtonShowing returns buttons whose centre a press reaches, so
    // the point added here lands on them.
    for (const std::string& name : in.actionsDown())
        if (const InputAction* a = in.bindings.Find(name); a && !a->pressesButtonShowing.empty())
            if (GameObject* o = ButtonShowing(engine, a->pressesButtonShowing))
                in.AddPress(o->GetComponent<UIRect>()->ScreenRect().Center());

    // A d-pad held on a slider drags it after a short pause, the whole track in a second and a half; the
    // unrounded target carries a slider of whole numbers past its rounding.
    GameObject* f = focused_.get();
    Slider* s = f ? f->GetComponent<Slider>() : nullptr;
    // Also ends the hold when the focus has left the slider, so returning to it doesn't resume the
    // drag.
    if (sliderHold_ == 0 || !s || !s->interactable) {
        sliderHold_ = 0;
        return;
    }
    if (stepped) return;
    // Unscaled time keeps the drag's speed independent of the game's time scale.
    const float dt = engine.time.unscaledDeltaTime;
    sliderHeld_ += dt;
    if (sliderHeld_ < kSlideDelay) return;
    // On a 0..10 whole-number slider at 3, a 0.015 s frame adds 0.1. Adding that to the rounded
    // value would give 3 each time; the target climbs to about 3.5 in five frames and the value
    // becomes 4.
    sliderTarget_ += sliderHold_ * (s->maxValue - s->minValue) * dt / kSlideSeconds;
    // Holding on at the end of the track must not build up a distance beyond it.
    sliderTarget_ =
        std::clamp(sliderTarget_, std::min(s->minValue, s->maxValue), std::max(s->minValue, s->maxValue));
    s->SetValue(sliderTarget_);
}

}  // namespace eng
