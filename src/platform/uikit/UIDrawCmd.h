#pragma once
#include <string>

#include "platform/core/Math.h"

namespace eng {

class GameObject;

/// Screen rectangle in pixels, origin top-left.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

enum class TextAlign { Left, Center, Right };

/// One thing the UI pass draws, in screen pixels, its alpha already multiplied by the panels above it.
struct UIDrawCmd {
    enum class Kind { Rect, Image, Text } kind = Kind::Rect;
    Rect rect;
    Vec4 color{1};
    std::string icon;    // Image: the generated icon, empty for a plain rectangle
    std::string text;    // Text
    float fontSize = 0;  // Text: screen pixels
    TextAlign align = TextAlign::Center;
    const GameObject* source = nullptr;
};

}  // namespace eng
