#pragma once
#include <vector>

#include "platform/core/TypeInfo.h"

namespace eng {

/// A curve of (time, value) keys with tangents, evaluated as cubic Hermite segments; clamped outside.
struct CurveKey {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

struct AnimationCurve {
    std::vector<CurveKey> keys;
    float Evaluate(float t) const;
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
};

void ReadCurve(const json& j, void* curve, LoadContext& c);
json WriteCurve(const void* curve);
/// Keys as [[t, v], ...] (linear tangents) or [[t, v, in, out], ...].
template <>
struct ValueOf<AnimationCurve> {
    static constexpr ValueType type{.kind = ValueKind::Custom, .dump = &WriteCurve, .read = &ReadCurve};
};

}  // namespace eng
