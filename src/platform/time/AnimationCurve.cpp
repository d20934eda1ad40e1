/*
 * Evaluates keyed curves as cubic Hermite segments and converts them to and from JSON. Evaluate
 * needs its keys in time order, which ReadCurve enforces. WriteCurve stores all four numbers per
 * key, so reading them back keeps the tangents instead of deriving straight lines.
 */
#include "platform/time/AnimationCurve.h"

#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>

namespace eng {

// Outside the keys the end values hold; an empty curve is 0.
float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const CurveKey& a = keys[i];
        const CurveKey& b = keys[i + 1];
        // Where two keys share a time, that exact time gives the earlier one's value and anything
        // later starts from the second, which makes a step.
        if (t > b.time) continue;
        const float dt = b.time - a.time;
        if (dt <= 0) return b.value;
        const float s = (t - a.time) / dt;
        const float s2 = s * s, s3 = s2 * s;
        // Tangents are slopes per unit of time, so dt scales them to the segment's 0 to 1 range.
        return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * a.outTangent * dt +
               (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * b.inTangent * dt;
    }
    return keys.back().value;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times give a flat slope instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve{{{t0, v0, slope, slope}, {t1, v1, slope, slope}}};
}

void ReadCurve(const json& j, void* curve, LoadContext& c) {
    AnimationCurve& v = *static_cast<AnimationCurve*>(curve);
    if (!j.is_array()) return c.Fail("expected a curve as a list of [time, value] keys");
    v.keys.clear();
    for (auto& k : j) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            return c.Fail("a curve key is [time, value] or [time, value, inTangent, outTangent]");
        // Written as a negated comparison so that NaN fails too, along with doubles too large for
        // a float.
        for (auto& n : k)
            if (!n.is_number() || !(std::fabs(n.get<double>()) <= FLT_MAX))
                return c.Fail("curve keys hold numbers");
        CurveKey key{k[0].get<float>(), k[1].get<float>(), 0, 0};
        if (k.size() == 4) {
            key.inTangent = k[2].get<float>();
            key.outTangent = k[3].get<float>();
        }
        if (!v.keys.empty() && key.time < v.keys.back().time)
            return c.Fail("curve keys must be in time order");
        v.keys.push_back(key);
    }
    if (j.size() > 0 && j[0].size() == 2) {
        // Two-number keys are joined by straight lines.
        for (size_t i = 0; i < v.keys.size(); ++i) {
            auto slope = [&](size_t a, size_t b) {
                const float dt = v.keys[b].time - v.keys[a].time;
                return dt > 0 ? (v.keys[b].value - v.keys[a].value) / dt : 0.0f;
            };
            // Keys (0, 0) and (2, 1) get a slope of 0.5 between them. The outermost tangents stay
            // 0, and Evaluate never reads them.
            if (i + 1 < v.keys.size()) v.keys[i].outTangent = slope(i, i + 1);
            if (i > 0) v.keys[i].inTangent = slope(i - 1, i);
        }
    }
}

json WriteCurve(const void* curve) {
    json a = json::array();
    for (auto& k : static_cast<const AnimationCurve*>(curve)->keys)
        a.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return a;
}

}  // namespace eng
