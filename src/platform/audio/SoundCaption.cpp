#include "platform/audio/SoundCaption.h"

#include <cmath>

namespace eng {

namespace {

constexpr float kSideHalfWidth = 45;  // half of each side's share of the turn, in degrees
constexpr float kSideStick = 10;      // how far past its edge a sound keeps the side it had

float SideCentre(SoundSide s) {
    switch (s) {
        case SoundSide::Right:
            return 90;
        case SoundSide::Behind:
            return 180;
        case SoundSide::Left:
            return -90;
        default:
            return 0;
    }
}

float DegreesApart(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

}  // namespace

SoundSide SideOf(Vec3 direction, float spatialBlend, SoundSide previous) {
    if (spatialBlend < 0.5f) return SoundSide::Around;
    const float across = std::hypot(direction.x, direction.z);
    if (across < 0.05f) return previous;
    const float angle = glm::degrees(std::atan2(direction.x, direction.z));  // 0 ahead, 90 right
    if (previous != SoundSide::Around &&
        DegreesApart(angle, SideCentre(previous)) <= kSideHalfWidth + kSideStick)
        return previous;
    if (std::abs(angle) <= kSideHalfWidth) return SoundSide::Ahead;
    if (std::abs(angle) >= 180 - kSideHalfWidth) return SoundSide::Behind;
    return angle > 0 ? SoundSide::Right : SoundSide::Left;
}

}  // namespace eng
