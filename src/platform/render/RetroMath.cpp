/*
 * Computes the retro picture on the CPU, one colour, resolution or vertex at a time. RetroColor
 * chains the colour steps: red emphasis, fade, then reduction to a few levels with the dither
 * threshold deciding the rounding. InternalResolution chooses the small target's size, and
 * SnapVertex takes such a size to move vertices onto its pixels.
 */
#include "platform/render/RetroMath.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Bayer4(int x, int y) {
    // The 4x4 matrix {0 8 2 10 / 12 4 14 6 / 3 11 1 9 / 15 7 13 5} by bit interleaving, as the shader does
    // it.
    const int a = (x ^ y) & 3, yy = y & 3;
    // At x = 1, y = 0, a is 1 and yy is 0, so v = 8 and the threshold is 8.5 / 16 = 0.53.
    const int v = ((a & 1) << 3) | ((yy & 1) << 2) | (a & 2) | (yy >> 1);
    return (static_cast<float>(v) + 0.5f) / 16.0f;
}

float FadeFactor(int subtractFade) {
    return 1.0f - static_cast<float>(std::clamp(subtractFade, 0, kMaxSubtractFade)) / kMaxSubtractFade;
}

Vec3 ApplyRedEmphasis(Vec3 c, float redEmphasis) {
    const float k = std::clamp(redEmphasis / 3.0f, 0.0f, 1.0f);
    const float lum = glm::dot(c, Vec3(0.3f, 0.59f, 0.11f));
    const Vec3 red{std::min(1.0f, lum * 1.7f), lum * 0.22f, lum * 0.18f};
    return glm::mix(c, red, k * 0.8f);
}

Vec3 Posterize(Vec3 c, int levels, float threshold) {
    const float n = static_cast<float>(std::max(2, levels) - 1);
    Vec3 out;
    // With 32 levels, 0.5 scales to 15.5: a threshold of 0.5 gives 16/31, one of 0.25 gives 15/31.
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(std::floor(Clamp01(c[i]) * n + threshold) / n, 0.0f, 1.0f);
    return out;
}

Vec3 RetroColor(Vec3 c, int x, int y, const RetroSettings& s) {
    c = ApplyRedEmphasis(c, s.redEmphasis) * FadeFactor(s.subtractFade);
    return Posterize(c, s.colorLevels, s.dither ? Bayer4(x, y) : 0.5f);
}

Size2 InternalResolution(int screenWidth, int screenHeight, float resolutionScale) {
    const float scale = std::isfinite(resolutionScale) ? std::clamp(resolutionScale, 0.0f, 1.0f) : 1.0f;
    const int lines = std::max(1, static_cast<int>(std::lround(240 * scale)));
    // The budget runs along the short side: along the tall side, a phone held upright saw a few dozen
    // columns of blocks.
    const bool upright = screenHeight > screenWidth;
    const int shortSide = std::max(1, upright ? screenWidth : screenHeight);
    const int longSide = std::max(1, upright ? screenHeight : screenWidth);
    // A 1920x1080 screen at scale 1 gives 240 across and 427 along, so 427x240.
    const int across = std::min(shortSide, lines);
    const int along = std::min(
        longSide,
        std::max(1, static_cast<int>(std::lround(static_cast<float>(across) * longSide / shortSide))));
    return upright ? Size2{across, along} : Size2{along, across};
}

Vec4 SnapVertex(Vec4 clip, Size2 res) {
    if (clip.w <= 0) return clip;  // behind the eye: clipping handles it
    const Vec2 half{res.width * 0.5f, res.height * 0.5f};
    Vec2 ndc = Vec2(clip) / clip.w;
    // Multiplied by w again below, so that the perspective divide returns exactly this snapped
    // position.
    ndc = glm::floor(ndc * half + 0.5f) / half;
    return {ndc * clip.w, clip.z, clip.w};
}

}  // namespace eng
