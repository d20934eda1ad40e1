#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UIWidget.h"

namespace eng {

/// An on-screen stick on a HUD element (needs a UIRect): a touch that starts on it and drags gives a
/// direction of length up to 1, x to the right and y up the screen, until the finger lifts.
class TouchStick final : public Component, public UIWidget {
public:
    /// Below this length the stick reads zero.
    float deadZone = 0.05f;
    /// Optional knob element moved under the finger.
    Ref<GameObject> knob;

    /// This frame's direction; zero while untouched, hidden or disabled.
    Vec2 value();
    bool pressed();

    std::string IconFor(const GameObject& element) const override;
    static void Describe(TypeInfo<TouchStick>& t);

protected:
    void OnUpdate() override { Sync(); }
    void OnDisable() override;

private:
    void Sync();
    void Release();
    long frame_ = -1;
    int touchId_ = -1;
    Vec2 touchPos_{0};
    Vec2 value_{0};
};

}  // namespace eng
