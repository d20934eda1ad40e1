#include "platform/render/Culling.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Light.h"

namespace eng {

Bounds Bounds::OfUnitCube(const glm::mat4& m) {
    const Vec3 half = 0.5f * Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    return {Vec3(m[3]), glm::length(half)};
}

Frustum::Frustum(const glm::mat4& vp) {
    // Rows of the matrix combine into the planes (left, right, bottom, top, near, far).
    const glm::mat4 t = glm::transpose(vp);
    planes_[0] = t[3] + t[0];
    planes_[1] = t[3] - t[0];
    planes_[2] = t[3] + t[1];
    planes_[3] = t[3] - t[1];
    planes_[4] = t[3] + t[2];
    planes_[5] = t[3] - t[2];
    for (Vec4& p : planes_) {
        const float n = glm::length(Vec3(p));
        if (n > 0) p /= n;
    }
}

bool Frustum::Sees(const Bounds& b) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), b.center) + p.w < -b.radius) return false;
    return true;
}

std::vector<int> LightsForPart(const std::vector<LightReach>& lights, const glm::mat4& model, int max) {
    // A wall's ball reaches far past its ends; the distance to the box itself is what the light sees.
    const bool flat = std::abs(glm::determinant(glm::mat3(model))) < 1e-12f;
    const glm::mat4 inv = flat ? glm::mat4(1) : glm::inverse(model);
    const Bounds ball = flat ? Bounds::OfUnitCube(model) : Bounds{};
    struct Lit {
        float brightness;
        int index;
    };
    std::vector<Lit> lit;
    for (size_t i = 0; i < lights.size(); ++i) {
        const LightReach& l = lights[i];
        // A part squashed flat has no inverse; its ball stands in.
        float d;
        if (flat) {
            d = std::max(0.0f, glm::distance(ball.center, l.position) - ball.radius);
        } else {
            const Vec3 local = glm::clamp(Vec3(inv * Vec4(l.position, 1)), Vec3(-0.5f), Vec3(0.5f));
            d = glm::distance(Vec3(model * Vec4(local, 1)), l.position);
        }
        if (d >= l.range) continue;
        lit.push_back({l.strength * LightFalloff(d, l.range), static_cast<int>(i)});
    }
    std::stable_sort(lit.begin(), lit.end(),
                     [](const Lit& a, const Lit& b) { return a.brightness > b.brightness; });
    std::vector<int> out;
    for (size_t i = 0; i < lit.size() && static_cast<int>(out.size()) < max; ++i) out.push_back(lit[i].index);
    return out;
}

}  // namespace eng
