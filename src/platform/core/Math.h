#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

/// Euler angles in degrees, applied Z, then X, then Y (yaw outermost), as a designer reads them.
Quat EulerToQuat(const Vec3& degrees);
/// The inverse of EulerToQuat, each angle in [0, 360).
Vec3 QuatToEuler(const Quat& q);

inline constexpr float kPi = 3.14159265358979f;
inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
/// Normalises an angle in degrees to (-180, 180].
float WrapAngle180(float degrees);

}  // namespace eng
