/*
 * Draws the UI's icons from formulas instead of image files, and finds which icon suits a sprite's
 * name. Each icon is a function that gives the signed distance from a point to the ink: negative
 * inside, positive outside. Small helpers supply strokes, circles, rings and boxes; the smaller of
 * two distances joins shapes, the larger one intersects them, and a negated distance cuts a hole.
 * GenerateIcon samples the chosen function once for each pixel and turns distance into alpha.
 * Coordinates have y growing downwards, so a negative y lies in the upper half.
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
    const Vec2 pa = p - a, ba = b - a;
    // The nearest point on the stroke, as a fraction from a to b; the clamp gives round ends. For
    // p (0.5, 0.3) on a stroke from (0, 0) to (1, 0) with r 0.1, h is 0.5 and the distance 0.2.
    // The tiny floor avoids a division by zero when a equals b, which then yields a circle.
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
float Circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}
// The ink reaches w to both sides of the radius, so r 0.25 with w 0.08 covers 0.17 to 0.33.
float Ring(Vec2 p, Vec2 c, float r, float w) {
    return std::abs(glm::length(p - c) - r) - w;
}
// Outside, the first term measures to the nearest edge or corner; inside it is zero and the second
// gives the negative depth to the nearest edge. Callers subtract a number from the result to grow
// the box by that much with rounded corners.
float Box(Vec2 p, Vec2 c, Vec2 half) {
    const Vec2 d = glm::abs(p - c) - half;
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f);
}
// The list must hold at least one distance, as the smallest element is dereferenced without a
// test.
float Union(std::initializer_list<float> ds) {
    return *std::min_element(ds.begin(), ds.end());
}

using Shape = std::function<float(Vec2)>;

// A box's outline of width w.
float Frame(Vec2 p, Vec2 c, Vec2 half, float w) {
    // The ink lies on both sides of the box's edge: a half size of 0.8 with w 0.06 is inked from
    // 0.74 to 0.86.
    return std::abs(Box(p, c, half)) - w;
}
// The shapes turn the sample point and not the drawing, so the picture itself turns the opposite
// way. With 35 degrees the key's shaft, drawn along +x, ends up pointing to the upper right.
Vec2 Turned(Vec2 p, float degrees) {
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// The items a player carries and the things the tip screen draws, as simple ink pictures.
Shape PictureFor(const std::string& icon) {
    // An unknown name gives an empty function. ShapeFor and IconForSprite both test for that, so a
    // name added here works in both without further changes.
    if (icon == "key")
        return [](Vec2 q) {
            const Vec2 p = Turned(q, 35);
            return Union({Ring(p, {-0.55f, 0}, 0.25f, 0.08f), Segment(p, {-0.3f, 0}, {0.8f, 0}, 0.07f),
                          Segment(p, {0.52f, 0}, {0.52f, 0.26f}, 0.06f),
                          Segment(p, {0.72f, 0}, {0.72f, 0.3f}, 0.06f)});
        };
    if (icon == "screwdriver")
        return [](Vec2 q) {
            const Vec2 p = Turned(q, 40);
            return Union({Box(p, {-0.5f, 0}, {0.3f, 0.1f}) - 0.07f,
                          Segment(p, {-0.15f, 0}, {0.72f, 0}, 0.045f), Box(p, {0.8f, 0}, {0.08f, 0.025f})});
        };
    if (icon == "crowbar")
        return [](Vec2 p) {
            // Keeps only the half of the ring with y of at least 0.42. Its right end, at x -0.62 +
            // 0.22 = -0.4, meets the end of the bar.
            const float hook = std::max(Ring(p, {-0.62f, 0.42f}, 0.22f, 0.07f), -(p.y - 0.42f));
            return Union({Segment(p, {0.6f, -0.78f}, {-0.4f, 0.42f}, 0.075f), hook,
                          Segment(p, {0.6f, -0.78f}, {0.82f, -0.74f}, 0.065f)});
        };
    if (icon == "saw")
        return [](Vec2 p) {
            float d = Union({Box(p, {0.2f, -0.05f}, {0.62f, 0.2f}), Ring(p, {-0.66f, -0.05f}, 0.22f, 0.08f)});
            for (int i = 0; i < 7; ++i) {
                // Seven slanted teeth start at x -0.36 to 0.66, the last one ending at 0.74,
                // within the blade that runs from -0.42 to 0.82. They begin at the blade's lower
                // edge, y 0.15.
                const float x = -0.36f + i * 0.17f;
                d = std::min(d, Segment(p, {x, 0.15f}, {x + 0.08f, 0.32f}, 0.035f));
            }
            return d;
        };
    if (icon == "shovel")
        return [](Vec2 q) {
            const Vec2 p = Turned(q, -30);
            return Union({Segment(p, {0, -0.85f}, {0, 0.15f}, 0.06f),
                          Segment(p, {-0.2f, -0.85f}, {0.2f, -0.85f}, 0.06f),
                          Box(p, {0, 0.45f}, {0.22f, 0.25f}) - 0.1f});
        };
    if (icon == "matches")
        return [](Vec2 p) {
            return Union(
                {Box(p, {0, 0.45f}, {0.62f, 0.28f}) - 0.04f,
                 Segment(p, {-0.3f, 0.1f}, {-0.15f, -0.62f}, 0.05f), Circle(p, {-0.15f, -0.68f}, 0.11f),
                 Segment(p, {0.15f, 0.1f}, {0.35f, -0.55f}, 0.05f), Circle(p, {0.37f, -0.62f}, 0.11f)});
        };
    if (icon == "vent")
        return [](Vec2 p) {
            float d = Frame(p, {0, 0}, {0.8f, 0.62f}, 0.06f);
            for (const float y : {-0.32f, -0.11f, 0.11f, 0.32f})
                d = std::min(d, Segment(p, {-0.5f, y}, {0.5f, y}, 0.05f));
            for (const Vec2 c :
                 {Vec2(-0.67f, -0.5f), Vec2(0.67f, -0.5f), Vec2(-0.67f, 0.5f), Vec2(0.67f, 0.5f)})
                d = std::min(d, Circle(p, c, 0.08f));
            return d;
        };
    if (icon == "valve")
        return [](Vec2 p) {
            float d = Union({Ring(p, {0, -0.1f}, 0.6f, 0.08f), Circle(p, {0, -0.1f}, 0.15f),
                             Segment(p, {0, 0.5f}, {0, 0.95f}, 0.1f)});
            // Each stroke runs right through the hub from rim to rim, so two angles make four
            // spokes.
            for (const float a : {45.0f, 135.0f})
                d = std::min(d, Segment(p, Vec2(0, -0.1f) + Turned({0.6f, 0}, a),
                                        Vec2(0, -0.1f) - Turned({0.6f, 0}, a), 0.05f));
            return d;
        };
    if (icon == "hatch")
        return [](Vec2 p) {
            return Union({Frame(p, {0, 0}, {0.8f, 0.8f}, 0.06f),
                          Segment(p, {-0.27f, -0.8f}, {-0.27f, 0.8f}, 0.035f),
                          Segment(p, {0.27f, -0.8f}, {0.27f, 0.8f}, 0.035f), Ring(p, {0, 0.5f}, 0.14f, 0.05f),
                          Circle(p, {0, -0.05f}, 0.09f), Segment(p, {0, -0.05f}, {0, 0.15f}, 0.04f)});
        };
    if (icon == "fireplace")
        return [](Vec2 p) {
            // The inner frame's top line lies between y -0.2 and -0.1. The cut at -0.1 below
            // removes it and leaves the two sides and the bottom.
            const float opening = Frame(p, {0, 0.3f}, {0.45f, 0.45f}, 0.05f);
            return Union({Frame(p, {0, 0.12f}, {0.82f, 0.7f}, 0.06f),
                          Segment(p, {-0.96f, -0.62f}, {0.96f, -0.62f}, 0.07f),
                          std::max(opening, -(p.y + 0.1f)), Segment(p, {-0.2f, 0.7f}, {-0.08f, 0.2f}, 0.09f),
                          Segment(p, {0.05f, 0.7f}, {0.08f, 0.05f}, 0.1f),
                          Segment(p, {0.25f, 0.7f}, {0.22f, 0.3f}, 0.08f)});
        };
    if (icon == "padlock")
        return [](Vec2 p) {
            // Keeps the ring's upper half as the arch. Two straight strokes then carry it down to
            // y 0.05, past the top of the body at -0.06, so that no gap shows.
            const float shackle = std::max(Ring(p, {0, -0.2f}, 0.36f, 0.08f), p.y + 0.2f);
            const float body = Box(p, {0, 0.38f}, {0.5f, 0.38f}) - 0.06f;
            const float hole = Union({Circle(p, {0, 0.3f}, 0.11f), Box(p, {0, 0.48f}, {0.045f, 0.14f})});
            return Union({shackle, Segment(p, {-0.36f, -0.2f}, {-0.36f, 0.05f}, 0.08f),
                          Segment(p, {0.36f, -0.2f}, {0.36f, 0.05f}, 0.08f), std::max(body, -hole)});
        };
    if (icon == "bars")
        return [](Vec2 p) {
            float d =
                Union({Frame(p, {0, 0}, {0.8f, 0.85f}, 0.06f), Segment(p, {-0.8f, 0}, {0.8f, 0}, 0.05f)});
            for (const float x : {-0.48f, -0.16f, 0.16f, 0.48f})
                d = std::min(d, Segment(p, {x, -0.85f}, {x, 0.85f}, 0.07f));
            return d;
        };
    if (icon == "keyslot")
        return [](Vec2 p) {
            const float plate = Box(p, {0, 0}, {0.42f, 0.82f}) - 0.08f;
            const float hole = Union({Circle(p, {0, -0.15f}, 0.17f), Box(p, {0, 0.18f}, {0.07f, 0.26f})});
            return std::max(plate, -hole);
        };
    return {};
}

float Eye(Vec2 p) {
    // Two arcs meeting at the corners, a pupil inside.
    const float upper = Ring(p, {0, -0.55f}, 1.0f, 0.07f);
    const float lower = Ring(p, {0, 0.55f}, 1.0f, 0.07f);
    // The circles cross at x of about 0.84, and the cut at 0.8 trims the corners just short of
    // that. Within the cut, the far side of each circle lies beyond y 1 or -1, outside the
    // picture, so only the two lids show.
    const float lids = std::max(std::min(upper, lower), std::abs(p.x) - 0.8f);
    return Union({lids, Circle(p, {0, 0}, 0.22f)});
}

// Gives a function that can be called for any name: the pictures come first, then the controls,
// and an unknown name becomes a nearly full square.
Shape ShapeFor(const std::string& icon) {
    if (Shape picture = PictureFor(icon)) return picture;
    if (icon == "stick") return [](Vec2 p) { return Ring(p, {0, 0}, 0.88f, 0.07f); };
    if (icon == "knob") return [](Vec2 p) { return Circle(p, {0, 0}, 0.9f); };
    if (icon == "look")  // four arrowheads: drag to look around
        return [](Vec2 p) {
            float d = Circle(p, {0, 0}, 0.12f);
            const Vec2 dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const Vec2& u : dirs) {
                // The side vector is the direction turned by a right angle. For (1, 0) the tip is
                // at (0.85, 0) and the two strokes run back to (0.55, 0.3) and (0.55, -0.3).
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
            float d = Box(p, {0, 0.25f}, {0.4f, 0.32f}) - 0.1f;
            for (int i = 0; i < 4; ++i) {
                const float x = -0.33f + i * 0.22f;
                // The middle fingers are longer: i of 1 or 2 ends at y -0.57, i of 0 or 3 at
                // -0.47.
                d = std::min(d, Segment(p, {x, 0.0f}, {x, -0.62f + std::abs(i - 1.5f) * 0.1f}, 0.085f));
            }
            return std::min(d, Segment(p, {-0.45f, 0.3f}, {-0.78f, -0.05f}, 0.09f));
        };
    if (icon == "use")  // a cog
        return [](Vec2 p) {
            const float a = std::atan2(p.y, p.x);
            // The cosine peaks eight times in a full turn, which gives eight teeth of radius 0.76
            // with gaps at 0.62. The radius jumps between the two, so the sides of the teeth are
            // hard steps.
            const float teeth = 0.62f + 0.14f * (std::cos(a * 8) > 0.2f ? 1.0f : 0.0f);
            const float body = glm::length(p) - teeth;
            return std::max(body, -Circle(p, {0, 0}, 0.26f));
        };
    if (icon == "unscrew")  // a slotted screw head inside an arrow turning it anticlockwise
        return [](Vec2 p) {
            const float head = std::max(Circle(p, {0, 0}, 0.36f), -Box(p, {0, 0}, {0.3f, 0.07f}));
            const float a = std::atan2(p.y, p.x);
            // The mask is 1 in the gap between angles 2.4 and -2.9, which passes through the left
            // side, and removes the ring there. Elsewhere it is -1, lower than the ring's own
            // distance can go, and changes nothing. The arrowhead sits at the -2.9 end.
            const float arc = std::max(Ring(p, {0, 0}, 0.66f, 0.08f), a > 2.4f || a < -2.9f ? 1.0f : -1.0f);
            const Vec2 tip{0.66f * std::cos(-2.9f), 0.66f * std::sin(-2.9f)};
            return Union({head, arc, Segment(p, tip, tip + Vec2(0.02f, 0.36f), 0.08f),
                          Segment(p, tip, tip + Vec2(0.34f, 0.08f), 0.08f)});
        };
    if (icon == "remove")  // a slatted grille lifted off, an arrow pulling it away
        return [](Vec2 p) {
            float d = std::abs(Box(p, {-0.2f, 0.2f}, {0.48f, 0.48f})) - 0.07f;
            for (int i = 0; i < 3; ++i)
                d = std::min(d, Segment(p, {-0.52f, 0.0f + i * 0.22f}, {0.12f, 0.0f + i * 0.22f}, 0.05f));
            return Union({d, Segment(p, {0.3f, -0.3f}, {0.82f, -0.82f}, 0.08f),
                          Segment(p, {0.82f, -0.82f}, {0.42f, -0.82f}, 0.08f),
                          Segment(p, {0.82f, -0.82f}, {0.82f, -0.42f}, 0.08f)});
        };
    if (icon == "slide")  // a drawer front with its knob, arrows out and in beneath it
        return [](Vec2 p) {
            const float front = std::abs(Box(p, {0, -0.3f}, {0.75f, 0.38f})) - 0.07f;
            return Union({front, Circle(p, {0, -0.3f}, 0.13f),
                          Segment(p, {-0.7f, 0.62f}, {0.7f, 0.62f}, 0.07f),
                          Segment(p, {0.7f, 0.62f}, {0.42f, 0.4f}, 0.07f),
                          Segment(p, {0.7f, 0.62f}, {0.42f, 0.84f}, 0.07f),
                          Segment(p, {-0.7f, 0.62f}, {-0.42f, 0.4f}, 0.07f),
                          Segment(p, {-0.7f, 0.62f}, {-0.42f, 0.84f}, 0.07f)});
        };
    // The open eye of "leave" with a stroke across it, so the two states read as a pair.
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
    return [](Vec2 p) { return Box(p, {0, 0}, {0.95f, 0.95f}); };
}

}  // namespace

std::string IconForSprite(const std::string& spriteName) {
    // Case and separators are dropped before matching, so "Item_Key" becomes "itemkey". The cast
    // is needed because the character functions are undefined for negative char values.
    std::string s;
    for (char c : spriteName)
        if (std::isalnum(static_cast<unsigned char>(c)))
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* w) { return s.find(w) != std::string::npos; };
    // "item_key", "tip_vent": the picture of a carried item or of a tip, before any word match ("tip" is
    // also the bulb's).
    for (const char* prefix : {"item", "tip"})
        if (s.rfind(prefix, 0) == 0 && PictureFor(s.substr(std::string(prefix).size())))
            return s.substr(std::string(prefix).size());
    // Order matters: "unhide" must not read as "hide", "standup" not as "use".
    if (has("crosshair") || has("reticle")) return "crosshair";
    // Comes before "stick", so that a name such as "joystick_knob" gets the knob.
    if (has("knob")) return "knob";
    if (has("stick")) return "stick";
    if (has("look")) return "look";
    if (has("unhide") || has("leave") || has("exit")) return "leave";
    if (has("hide")) return "hide";
    if (has("pick") || has("grab") || has("take")) return "pickup";
    if (has("drop")) return "drop";
    if (has("crouch")) return "crouch";
    if (has("stand")) return "stand";
    // Has to stay ahead of the "use" test below, because "pause" contains "use".
    if (has("pause") || has("setting")) return "pause";
    if (has("tip") || has("hint")) return "tips";
    if (has("close")) return "close";
    if (has("unscrew") || has("screw")) return "unscrew";
    if (has("remove")) return "remove";
    if (has("slide") || has("drawer")) return "slide";
    if (has("use") || has("interact")) return "use";
    // An empty result tells the caller that no word matched.
    return {};
}

// The picture is square and at least 4 pixels wide, which also keeps the division below away from
// zero. Each pixel calls the shape function, so the cost grows with the square of the size.
Pixels GenerateIcon(const std::string& icon, int size) {
    Pixels px;
    px.width = px.height = std::max(4, size);
    px.rgba.assign(static_cast<size_t>(px.width) * px.height * 4, 0);
    const Shape shape = ShapeFor(icon);
    const float unitsPerPixel = 2.0f / px.width;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            // Samples at the pixel's centre: with 64 pixels a step is 0.03125 and the first sample
            // lies at -0.984.
            const Vec2 p{(x + 0.5f) * unitsPerPixel - 1, (y + 0.5f) * unitsPerPixel - 1};
            // Measured in pixels, a distance of 0 gives half cover, half a pixel inside gives full
            // cover and half a pixel outside gives none. This softens the edge over one pixel at
            // whatever size is asked for.
            const float cover = Clamp01(0.5f - shape(p) / unitsPerPixel);
            // The colour is white even where alpha is zero, so the UI can tint the icon freely and
            // filtering does not bring in a dark rim.
            px.Set(x, y, {1, 1, 1, cover});
        }
    return px;
}

}  // namespace eng
