#include "platform/render/Culling.h"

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

std::vector<int> LightsReaching(const std::vector<LightReach>& lights, const Bounds& b, int max) {
    std::vector<int> out;
    for (size_t i = 0; i < lights.size() && static_cast<int>(out.size()) < max; ++i) {
        const float reach = lights[i].range + b.radius;
        const Vec3 d = lights[i].position - b.center;
        if (glm::dot(d, d) < reach * reach) out.push_back(static_cast<int>(i));
    }
    return out;
}

}  // namespace eng
