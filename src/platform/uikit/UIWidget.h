#pragma once
#include <string>

namespace eng {

class GameObject;

/// The draw hook of a widget component (an on-screen stick, a look area): the UI's picture of an element
/// whose image names no sprite, on the widget's own object or one of its parts below it.
class UIWidget {
public:
    virtual ~UIWidget() = default;
    /// The icon `element` shows, or empty when this widget does not draw it.
    virtual std::string IconFor(const GameObject& element) const = 0;
};

}  // namespace eng
