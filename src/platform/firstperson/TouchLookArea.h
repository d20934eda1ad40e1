#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UIWidget.h"

namespace eng {

/// A HUD region (needs a UIRect) that turns a drag started on it into look motion.
class TouchLookArea final : public Component, public UIWidget {
public:
    /// Look units per look pixel dragged (one unit is what one unit of the mouse axes turns). A look pixel is
    /// a kLookPixelsPerShortSide-th of the screen's shorter side, so a drag across the same share of the
    /// screen turns the view as far at every quality, window size and orientation.
    float dragScale = 0.1f;
    static constexpr float kLookPixelsPerShortSide = 540;

    /// Screen pixels per look pixel on a screen of that size.
    static float ScreenPixelsPerLookPixel(int screenWidth, int screenHeight);

    /// This frame's drag in look units, x to the right and y up; zero while untouched, hidden or disabled.
    Vec2 delta();
    bool pressed();

    std::string IconFor(const GameObject& element) const override;
    static void Describe(TypeInfo<TouchLookArea>& t);

protected:
    void OnUpdate() override { Sync(); }
    void OnDisable() override;

private:
    void Sync();
    long frame_ = -1;
    int touchId_ = -1;
    Vec2 touchPos_{0};
    Vec2 delta_{0};
};

/// True when a touch starting at `point` belongs to `element`: it lies inside its rectangle, the element can
/// be reached, and no other HUD element lies on top of it there.
bool TouchStartsOn(const Component& element, Vec2 point);

}  // namespace eng
