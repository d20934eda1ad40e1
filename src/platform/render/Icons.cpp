/*
 * Draws the touch and HUD icons without image files. IconForSprite turns a sprite name into an
 * icon name, and GenerateIcon turns that name into pixels. It asks ShapeFor for a function giving
 * the signed distance from a point to the icon's outline, negative inside, and converts that
 * distance into alpha at each pixel centre. The shapes are built from a few primitives: the
 * minimum of two distances joins them, the maximum intersects them, and a negated distance cuts a
 * hole. The y coordinate grows with the pixel row.
 */
#include "platform/render/Icons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <vector>

namespace eng {

namespace {

// Signed distances in icon units (the icon spans -1..1).
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    // A capsule of radius `r` around the line from `a` to `b`: `h` is how far along the line the
    // nearest point lies, held to 0..1 so that the ends are round. The 1e-9 keeps the division
    // defined when both ends coincide, which leaves a circle.
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
float Circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}
// `w` is half the thickness of the line: radius 0.88 with 0.07 fills from 0.81 to 0.95.
float Ring(Vec2 p, Vec2 c, float r, float w) {
    return std::abs(glm::length(p - c) - r) - w;
}
float Box(Vec2 p, Vec2 c, Vec2 half) {
    // `d` is how far the point lies beyond each pair of sides. Outside, the positive parts give
    // the distance to the nearest side or corner; inside both are negative and the larger is the
    // nearest side, so the centre of a 0.4 by 0.32 box gives -0.32.
    const Vec2 d = glm::abs(p - c) - half;
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f);
}
// The list must not be empty, as the smallest element is dereferenced unchecked.
float Union(std::initializer_list<float> ds) {
    return *std::min_element(ds.begin(), ds.end());
}

using Shape = std::function<float(Vec2)>;

float Eye(Vec2 p) {
    // Two arcs meeting at the corners, a pupil inside.
    const float upper = Ring(p, {0, -0.55f}, 1.0f, 0.07f);
    const float lower = Ring(p, {0, 0.55f}, 1.0f, 0.07f);
    // The maximum clips both rings to |x| below 0.8, just before they cross at about 0.835. The
    // far halves of the rings lie outside the icon, so only the two lids remain.
    const float lids = std::max(std::min(upper, lower), std::abs(p.x) - 0.8f);
    return Union({lids, Circle(p, {0, 0}, 0.22f)});
}

Shape ShapeFor(const std::string& icon) {
    if (icon == "stick") return [](Vec2 p) { return Ring(p, {0, 0}, 0.88f, 0.07f); };
    if (icon == "knob") return [](Vec2 p) { return Circle(p, {0, 0}, 0.9f); };
    if (icon == "look")  // four arrowheads: drag to look around
        return [](Vec2 p) {
            float d = Circle(p, {0, 0}, 0.12f);
            const Vec2 dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const Vec2& u : dirs) {
                // `side` is `u` turned a quarter. For u = (1, 0) the tip is (0.85, 0) and the two
                // barbs end at (0.55, 0.3) and (0.55, -0.3).
                const Vec2 side{-u.y, u.x}, tip = u * 0.85f;
                d = Union({d, Segment(p, tip, tip - u * 0.3f + side * 0.3f, 0.07f),
                           Segment(p, tip, tip - u * 0.3f - side * 0.3f, 0.07f)});
            }
            return d;
        };
    if (icon == "crosshair")
        return [](Vec2 p) { return Union({Circle(p, {0, 0}, 0.16f), Ring(p, {0, 0}, 0.62f, 0.06f)}); };
    if (icon == "pickup")  // an open hand reaching down
        return [](Vec2 p) {
            // Taking 0.1 off a box distance grows the palm by 0.1 all round and rounds its
            // corners.
            float d = Box(p, {0, 0.25f}, {0.4f, 0.32f}) - 0.1f;
            for (int i = 0; i < 4; ++i) {
                const float x = -0.33f + i * 0.22f;
                // The finger's end depends on its place: the outer two stop at -0.47, the inner
                // two reach -0.57.
                d = std::min(d, Segment(p, {x, 0.0f}, {x, -0.62f + std::abs(i - 1.5f) * 0.1f}, 0.085f));
            }
            return std::min(d, Segment(p, {-0.45f, 0.3f}, {-0.78f, -0.05f}, 0.09f));
        };
    if (icon == "use")  // a cog
        return [](Vec2 p) {
            const float a = std::atan2(p.y, p.x);
            // The outer radius jumps between 0.62 and 0.76, eight times around the circle.
            const float teeth = 0.62f + 0.14f * (std::cos(a * 8) > 0.2f ? 1.0f : 0.0f);
            const float body = glm::length(p) - teeth;
            // The maximum with the negated circle cuts out the hub.
            return std::max(body, -Circle(p, {0, 0}, 0.26f));
        };
    if (icon == "hide")
        return [](Vec2 p) { return Union({Eye(p), Segment(p, {-0.75f, 0.75f}, {0.75f, -0.75f}, 0.08f)}); };
    if (icon == "leave") return Eye;
    if (icon == "drop")
        return [](Vec2 p) {
            return Union({Segment(p, {0, -0.75f}, {0, 0.3f}, 0.1f),
                          Segment(p, {-0.4f, -0.05f}, {0, 0.35f}, 0.1f),
                          Segment(p, {0.4f, -0.05f}, {0, 0.35f}, 0.1f),
                          Segment(p, {-0.7f, 0.75f}, {0.7f, 0.75f}, 0.08f)});
        };
    if (icon == "stand")
        return [](Vec2 p) {
            return Union({Circle(p, {0, -0.72f}, 0.17f), Segment(p, {0, -0.45f}, {0, 0.25f}, 0.1f),
                          Segment(p, {0, 0.25f}, {-0.25f, 0.85f}, 0.09f),
                          Segment(p, {0, 0.25f}, {0.25f, 0.85f}, 0.09f),
                          Segment(p, {0, -0.3f}, {-0.4f, 0.15f}, 0.08f),
                          Segment(p, {0, -0.3f}, {0.4f, 0.15f}, 0.08f)});
        };
    if (icon == "crouch")
        return [](Vec2 p) {
            return Union({Circle(p, {0.15f, -0.3f}, 0.17f), Segment(p, {0.05f, -0.05f}, {-0.3f, 0.4f}, 0.1f),
                          Segment(p, {-0.3f, 0.4f}, {0.25f, 0.45f}, 0.09f),
                          Segment(p, {0.25f, 0.45f}, {0.05f, 0.85f}, 0.09f),
                          Segment(p, {-0.05f, 0.1f}, {0.4f, 0.3f}, 0.08f),
                          Segment(p, {-0.6f, 0.87f}, {0.6f, 0.87f}, 0.05f)});
        };
    if (icon == "pause")
        return [](Vec2 p) {
            return Union({Box(p, {-0.3f, 0}, {0.14f, 0.6f}), Box(p, {0.3f, 0}, {0.14f, 0.6f})});
        };
    if (icon == "tips")  // a light bulb
        return [](Vec2 p) {
            return Union({Ring(p, {0, -0.25f}, 0.45f, 0.08f), Box(p, {0, 0.42f}, {0.2f, 0.06f}),
                          Box(p, {0, 0.6f}, {0.15f, 0.05f}), Segment(p, {0, -0.1f}, {0, 0.25f}, 0.07f)});
        };
    if (icon == "close")
        return [](Vec2 p) {
            return Union({Segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.12f),
                          Segment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.12f)});
        };
    // Reached by the empty name too, since the names above are compared exactly.
    return [](Vec2 p) { return Box(p, {0, 0}, {0.95f, 0.95f}); };
}

}  // namespace

std::string IconForSprite(const std::string& spriteName) {
    std::string s;
    for (char c : spriteName)
        if (std::isalnum(static_cast<unsigned char>(c)))
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Finds the word anywhere in the name once case and punctuation are gone, so the first test
    // that matches decides.
    auto has = [&](const char* w) { return s.find(w) != std::string::npos; };
    // Order matters: "unhide" must not read as "hide", "standup" not as "use".
    if (has("crosshair") || has("reticle")) return "crosshair";
    // Tested before "stick" so that "StickKnob" becomes the knob and not the ring.
    if (has("knob")) return "knob";
    if (has("stick")) return "stick";
    if (has("look")) return "look";
    if (has("unhide") || has("leave") || has("exit")) return "leave";
    if (has("hide")) return "hide";
    if (has("pick") || has("grab") || has("take")) return "pickup";
    if (has("drop")) return "drop";
    if (has("crouch")) return "crouch";
    if (has("stand")) return "stand";
    if (has("pause") || has("setting")) return "pause";
    if (has("tip") || has("hint")) return "tips";
    if (has("close")) return "close";
    if (has("use") || has("interact")) return "use";
    return {};
}

Pixels GenerateIcon(const std::string& icon, int size) {
    Pixels px;
    // The lower bound also keeps the division by the width below valid for zero or negative sizes.
    px.width = px.height = std::max(4, size);
    px.rgba.assign(static_cast<size_t>(px.width) * px.height * 4, 0);
    const Shape shape = ShapeFor(icon);
    const float unitsPerPixel = 2.0f / px.width;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            // Samples the centre of the pixel: at 64 pixels a step is 0.03125 units, and the first
            // column lies at -0.984.
            const Vec2 p{(x + 0.5f) * unitsPerPixel - 1, (y + 0.5f) * unitsPerPixel - 1};
            // Measured in pixels, the edge is a ramp one pixel wide: half a pixel inside gives 1,
            // on the outline 0.5, half a pixel outside 0.
            const float cover = Clamp01(0.5f - shape(p) / unitsPerPixel);
            px.Set(x, y, {1, 1, 1, cover});
        }
    return px;
}

}  // namespace eng
