#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

enum class LightType { Point, Spot };

/// A lamp, a candle, a fire or the player's flashlight (a spot on the camera, shining along its forward).
class Light final : public Component {
public:
    LightType kind = LightType::Point;
    Vec3 color{1.0f, 0.85f, 0.65f};
    float intensity = 1;
    /// Metres at which the light has faded out completely.
    float range = 6;
    /// Full cone angle of a spot, degrees.
    float spotAngle = 50;
    /// 0 steady; up to 1 for a fire whose brightness wavers by that fraction.
    float flicker = 0;

    /// The brightness at game time `t`: `intensity` scaled by the flicker, never below zero.
    float IntensityAt(double t) const;
    static void Describe(TypeInfo<Light>& t);
};

/// 1 at the light, falling smoothly to 0 at `range` (inverse-square shaped, windowed to end at the range).
float LightFalloff(float distance, float range);

}  // namespace eng

HE_ENUM_NAMES(eng::LightType, "Point", "Spot");
