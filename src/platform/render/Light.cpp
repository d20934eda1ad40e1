#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace eng {

float Light::IntensityAt(double t) const {
    if (flicker <= 0) return intensity;
    // Each light wavers on its own: the phase comes from the object, the shape from a few incommensurate
    // sines, with an occasional sharper dip like a draught on a flame.
    const double phase = static_cast<double>(std::hash<std::string>{}(gameObject().name) % 1000) * 0.37;
    const double x = t + phase;
    const double w =
        0.5 * std::sin(x * 7.3) + 0.3 * std::sin(x * 13.1 + 1.7) + 0.2 * std::sin(x * 23.7 + 0.4);
    const double dip = std::pow(std::max(0.0, std::sin(x * 1.9 + 2.0)), 16.0);
    const double f = 1.0 - std::clamp(flicker, 0.0f, 1.0f) * (0.5 + 0.5 * w * 0.8 + 0.4 * dip) * 0.6;
    return std::max(0.0f, static_cast<float>(intensity * f));
}

float LightFalloff(float distance, float range) {
    if (range <= 0 || distance >= range) return 0;
    const float x = distance / range;
    const float window = (1 - x * x) * (1 - x * x);
    return window / (1 + 8 * x * x);
}

void Light::Describe(TypeInfo<Light>& t) {
    t.Field<&Light::kind>("kind")
        .Field<&Light::color>("color", Limits{0})
        .Field<&Light::intensity>("intensity", Limits{0})
        .Field<&Light::range>("range", Limits{0})
        .Field<&Light::spotAngle>("spotAngle", Limits{0, 180})
        .Field<&Light::flicker>("flicker", Limits{0});
}

}  // namespace eng
