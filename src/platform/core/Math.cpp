/*
 * Converts between Euler angles in degrees and quaternions, and wraps angles into a fixed range.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace eng {

Quat EulerToQuat(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    // Applied to a vector, this turns about z first, then x, then y; QuatToEuler relies on the
    // same order.
    return qy * qx * qz;
}

static float Wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // Values just short of a full turn, such as 359.9998, read as 0.
    if (w >= 359.9995f) w = 0;
    return w;
}

Vec3 QuatToEuler(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; column-major: m[col][row].
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x at 90 degrees up or down, y and z turn about the same axis, so z is fixed at 0
        // and y takes the whole turn.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

float WrapAngle180(float deg) {
    float w = std::fmod(deg + 180.0f, 360.0f);
    // The result lies above -180 and up to 180: 190 gives -170, and -180 gives 180.
    if (w <= 0) w += 360.0f;
    return w - 180.0f;
}

}  // namespace eng
