#pragma once
#include <map>
#include <string>

#include "platform/core/Binding.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/engine/Engine.h"
#include "platform/uikit/ScreenLayer.h"
#include "platform/uikit/UIDrawCmd.h"
#include "platform/uikit/UIFocus.h"

namespace eng {

/// A picture by name; the renderer draws generated pictures by these names.
struct Sprite {
    std::string name;
    bool operator==(const Sprite&) const = default;
};
void ReadSprite(const json& j, void* sprite, LoadContext& c);
json WriteSprite(const void* sprite);
/// Scene data names the picture, or gives null for none.
template <>
struct ValueOf<Sprite> {
    static constexpr ValueType type{.kind = ValueKind::Custom, .dump = &WriteSprite, .read = &ReadSprite};
};

/// The part of the screen clear of the screen layers' edge covers (a banner on show). Placed UI elements
/// that an edge cover would hide are moved into it.
Rect SafeArea(const Engine& engine);

/// The root of a UI tree: lays its children out on the screen, scaled from a reference resolution.
class Canvas final : public Component {
public:
    Vec2 referenceResolution{1920, 1080};
    /// Higher draws on top and takes presses first.
    int sortOrder = 0;
    /// The scale from reference pixels to screen pixels: the whole reference frame fits the screen.
    float ScaleFactor() const;
    static void Describe(TypeInfo<Canvas>& t);
};

/// Layout of a UI element inside its parent: anchors (0..1 of the parent, y up as designers think of it),
/// pivot, position from the anchors and size, in reference pixels.
class UIRect final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    /// Moved off a banner that would cover it (false: kept where it is, for what belongs to the view or the
    /// whole screen, such as the crosshair, a shade or the letterbox bars).
    bool safeArea = true;
    /// The element's rectangle on the screen, grown or shrunk about its pivot by its own and its parents'
    /// localScale (x, y).
    Rect ScreenRect() const;
    /// Screen pixels per reference pixel of this element: the canvas scale times the localScales above and
    /// on it (what its text size is multiplied by).
    Vec2 ScreenScale() const;
    static void Describe(TypeInfo<UIRect>& t);

private:
    Rect Layout(Vec2& scale) const;
};

/// A group with an alpha (0 hidden, 1 shown) that can block presses and let its controls respond.
class Panel final : public Component {
public:
    float alpha = 1;
    bool blocksInput = true;
    bool interactable = true;
    /// Shown at full alpha taking presses, or hidden letting them through (for scene events).
    void SetShown(bool shown) {
        alpha = shown ? 1.0f : 0.0f;
        blocksInput = shown;
    }
    static void Describe(TypeInfo<Panel>& t);
};

class Image final : public Component {
public:
    Sprite sprite;
    Vec4 color{1, 1, 1, 1};
    bool raycastTarget = true;
    void SetAlpha(float a) { color.w = a; }
    static void Describe(TypeInfo<Image>& t);
};

class Label final : public Component {
public:
    std::string text;
    Vec4 color{1, 1, 1, 1};
    float fontSize = 36;
    using Align = TextAlign;
    Align alignment = Align::Center;
    void SetText(const std::string& t) { text = t; }
    void SetAlpha(float a) { color.w = a; }
    /// The text's height on the screen: its design size at the canvas's scale (and any tween's), and on
    /// an upright screen never under a legible share of its width.
    float ScreenFontSize() const;
    static void Describe(TypeInfo<Label>& t);
};

class Button final : public Component {
public:
    Binding onClick;
    bool interactable = true;
    /// What a press does: runs the click binding.
    void Press();
    static void Describe(TypeInfo<Button>& t);
};

class Slider final : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    bool interactable = true;
    Binding onValueChanged;
    /// Clamps (and rounds with wholeNumbers); fires the change binding when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// A press at a fraction 0..1 of the track.
    void PressAt(float fraction);
    static void Describe(TypeInfo<Slider>& t);

protected:
    void OnCreate() override;

private:
    float Normalise(float v) const;
};

class Toggle final : public Component {
public:
    bool isOn = true;
    bool interactable = true;
    Binding onValueChanged;
    /// Fires the change binding only when the state differs.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn = on; }
    void Press() { SetIsOn(!isOn); }
    static void Describe(TypeInfo<Toggle>& t);
};

/// The alpha an element shows with: the product of the alphas of the enabled panels on it and above it.
float UIAlpha(const GameObject& o);

/// Routes the frame's presses to the topmost control under them.
class UISystem final : public Subsystem {
public:
    void PreUpdate() override;
    /// Delivers a press at a screen point now; returns the control that took it, or null.
    Component* Press(Vec2 point);
    /// The element a press at `point` would reach (a control, a blocking panel or a picture), or null.
    GameObject* HitTest(Vec2 point) const;
    /// True when nothing hides the object's controls from presses (for the runner's click).
    static bool Reachable(const GameObject& o);
    /// The engine's screen layers (found once among its services).
    const std::vector<ScreenLayer*>& layers() const;
    /// The gamepad's focus over the controls.
    UIFocus& focus() { return focus_; }
    const UIFocus& focus() const { return focus_; }

private:
    std::map<int, Ref<Slider>> dragged_;  // touch id -> the slider it went down on
    UIFocus focus_;
    mutable std::vector<ScreenLayer*> layers_;
    mutable size_t layersOf_ = 0;  // how many services the layers were looked for among
};

}  // namespace eng

HE_ENUM_NAMES(eng::Label::Align, "Left", "Center", "Right");
