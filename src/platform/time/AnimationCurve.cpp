/*
 * Evaluates a keyed curve by finding the segment around a time and blending its end values and
 * tangents; the search relies on keys sorted by time.
 */
#include "platform/time/AnimationCurve.h"

namespace eng {

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const CurveKey& a = keys[i];
        const CurveKey& b = keys[i + 1];
        if (t > b.time) continue;
        const float dt = b.time - a.time;
        if (dt <= 0) return b.value;
        const float s = (t - a.time) / dt;
        const float s2 = s * s, s3 = s2 * s;
        // Tangents are slopes per unit of time, so dt scales them to the segment. Linear(0, 0, 2,
        // 10) has slope 5, and t = 1 gives 1.25 + 5 - 1.25 = 5.
        return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * a.outTangent * dt +
               (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * b.inTangent * dt;
    }
    return keys.back().value;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve{{{t0, v0, slope, slope}, {t1, v1, slope, slope}}};
}

}  // namespace eng
