#pragma once
#include "platform/core/Math.h"

namespace eng {

/// The retro look's parameters for one frame.
struct RetroSettings {
    int subtractFade = 0;   // 0 the normal picture .. 25 black
    float redEmphasis = 0;  // 0 none .. 3 a blood-red picture
    int colorLevels = 32;   // per channel, after dithering
    bool dither = true;
};

inline constexpr int kMaxSubtractFade = 25;

/// The ordered-dither threshold of a pixel, in (0,1): a 4x4 Bayer matrix.
float Bayer4(int x, int y);
/// How much of the picture remains at a subtract-fade amount: 1 at 0, 0 at 25 and beyond, clamped below 0.
float FadeFactor(int subtractFade);
/// Pulls the colour towards a dark red by the emphasis (0 none, 3 full).
Vec3 ApplyRedEmphasis(Vec3 c, float redEmphasis);
/// Reduces each channel to `levels` steps, with `threshold` (0..1) choosing between the two nearest.
Vec3 Posterize(Vec3 c, int levels, float threshold);
/// The whole post chain for one pixel at (x, y) of the low-resolution picture; the shader does the same.
Vec3 RetroColor(Vec3 c, int x, int y, const RetroSettings& s);

struct Size2 {
    int width = 0, height = 0;
};
/// The low internal resolution the scene is drawn at: 240 lines times the quality's resolution scale (kept
/// within 1..240 lines and never above the screen), as wide as the screen's aspect.
Size2 InternalResolution(int screenWidth, int screenHeight, float resolutionScale);
/// Snaps a clip-space position to the pixel grid of a `res`-sized target, as the vertex shader does.
Vec4 SnapVertex(Vec4 clip, Size2 res);

}  // namespace eng
