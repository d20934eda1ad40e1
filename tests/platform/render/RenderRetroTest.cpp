/*
 * Checks the arithmetic of the retro look on plain numbers, with no window or GL context: fading
 * and quantising a colour, the dither thresholds, the red tint, the size of the low-resolution
 * picture and the snapping of vertices to its pixels. The functions get all their input as
 * arguments, so the tests share no state and run in any order. Tolerances come from the size of
 * one colour level or one pixel.
 */
#include <gtest/gtest.h>

#include "platform/render/RetroMath.h"

namespace eng {
namespace {

TEST(RenderRetro, SubtractFadeRunsFromTheNormalPictureToBlack) {
    const Vec3 colours[] = {{1, 1, 1}, {0.4f, 0.2f, 0.1f}, {0.02f, 0.02f, 0.03f}};
    for (const Vec3& c : colours)
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y) {
                RetroSettings s;
                s.subtractFade = 25;
                EXPECT_EQ(RetroColor(c, x, y, s), Vec3(0)) << "fade 25 is black whatever the dither";
                s.subtractFade = 40;
                EXPECT_EQ(RetroColor(c, x, y, s), Vec3(0)) << "beyond 25 stays black";
                s.subtractFade = 0;
                s.dither = false;
                // Without dither only rounding to a level may move the colour: 32 levels lie 1/31
                // apart, so the error is at most half of that, about 0.016.
                EXPECT_NEAR(RetroColor(c, x, y, s).x, c.x, 0.5f / 31 + 1e-6f) << "fade 0 keeps the picture";
            }
    // Starts above any factor so the first comparison passes; the loop starts below 0 to cover the
    // clamped end too.
    float last = 2;
    for (int f = -3; f <= 25; ++f) {
        EXPECT_LE(FadeFactor(f), last);
        last = FadeFactor(f);
    }
    EXPECT_FLOAT_EQ(FadeFactor(-3), 1);
    EXPECT_FLOAT_EQ(FadeFactor(0), 1);
    EXPECT_FLOAT_EQ(FadeFactor(25), 0);
}

// Ordered dithering trades banding for a pattern whose average is the true colour.
TEST(RenderRetro, DitheredBlocksAverageToTheColour) {
    RetroSettings s;
    for (int levels : {4, 8, 32}) {
        s.colorLevels = levels;
        for (float v : {0.1f, 0.33f, 0.5f, 0.77f}) {
            Vec3 sum(0);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const Vec3 q = RetroColor(Vec3(v), x, y, s);
                    // Levels run from 0 to 1 inclusive, so 4 levels have 3 steps between them: 0,
                    // 1/3, 2/3 and 1.
                    const float steps = q.x * (levels - 1);
                    EXPECT_NEAR(steps, std::round(steps), 1e-4f) << "every pixel sits on a colour level";
                    sum += q;
                }
            // The error allowed is one pixel of the sixteen landing one level off. For example,
            // 0.5 at 4 levels is 1.5 steps, met exactly by eight pixels at 1/3 and eight at 2/3.
            EXPECT_NEAR(sum.x / 16, v, 1.0f / (levels - 1) / 16 + 1e-4f) << levels << " levels, " << v;
        }
    }
    // The classic matrix, repeating every four pixels.
    const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Rows are y and columns x. The added half keeps thresholds off both ends: cell 0 gives 1/32
    // and cell 15 gives 31/32.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_FLOAT_EQ(Bayer4(x, y), (bayer[y % 4][x % 4] + 0.5f) / 16) << x << "," << y;
    // All sixteen thresholds differ, so a gradient breaks into the full pattern.
    std::vector<float> seen;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) seen.push_back(Bayer4(x + 8, y + 4));
    // Sorting first is needed because unique only drops equal neighbours.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_GT(seen.front(), 0);
    EXPECT_LT(seen.back(), 1);
}

TEST(RenderRetro, RedEmphasisTurnsThePictureRed) {
    const Vec3 grey{0.4f, 0.4f, 0.4f};
    EXPECT_EQ(ApplyRedEmphasis(grey, 0), grey);
    Vec3 prev = grey;
    for (float r : {0.5f, 1.5f, 3.0f}) {
        const Vec3 c = ApplyRedEmphasis(grey, r);
        // Redness is measured as red over green; the small addend keeps the division finite once
        // green reaches 0.
        EXPECT_GT(c.x / (c.y + 1e-3f), prev.x / (prev.y + 1e-3f)) << r;
        prev = c;
    }
    EXPECT_EQ(ApplyRedEmphasis(grey, 9), ApplyRedEmphasis(grey, 3)) << "beyond full stays full";
    EXPECT_EQ(ApplyRedEmphasis(Vec3(0), 3), Vec3(0))
        << "black stays black: a hurt player still sees the fade";
}

TEST(RenderRetro, InternalResolutionIsLowAlongTheShortSideKeepsTheAspectAndDropsWithQuality) {
    struct Case {
        int w, h;
        float scale;
        int outW, outH;
    } cases[] = {
        {1280, 720, 0.75f, 320, 180},  {1920, 1080, 1, 427, 240}, {1920, 1080, 0.5f, 213, 120},
        {1080, 2400, 0.75f, 180, 400}, {540, 1170, 1, 240, 520},  {200, 100, 1, 200, 100},
        {1280, 720, 3, 427, 240},      {1280, 720, 0, 2, 1},
    };
    for (const Case& c : cases) {
        // The short side is 240 times the scale and the long side follows the aspect: 1920x1080 at
        // 1 gives 240 and 1920 * 240 / 1080 = 426.7, so 427. The scale stops at 1, a 200x100
        // screen is not enlarged, and scale 0 still leaves 2x1 pixels.
        const Size2 r = InternalResolution(c.w, c.h, c.scale);
        EXPECT_EQ(r.width, c.outW) << c.w << "x" << c.h << " at " << c.scale;
        EXPECT_EQ(r.height, c.outH) << c.w << "x" << c.h << " at " << c.scale;
    }
}

TEST(RenderRetro, VertexSnappingLandsOnThePixelGridAndMovesUnderHalfAPixel) {
    const Size2 res{320, 180};
    const Vec4 clips[] = {{0.1234f, -0.377f, 0.5f, 1}, {3.1f, 1.7f, 2, 4.5f}, {-0.999f, 0.999f, 0, 1}};
    for (const Vec4& c : clips) {
        const Vec4 s = SnapVertex(c, res);
        // After the divide by w the picture spans -1 to 1, so half of 320x180 turns it into
        // pixels: x 0.1234 is 19.74 and snaps to 20.
        const Vec2 px = Vec2(s) / s.w * Vec2(160, 90);
        EXPECT_NEAR(px.x, std::round(px.x), 1e-3f);
        EXPECT_NEAR(px.y, std::round(px.y), 1e-3f);
        EXPECT_LE(std::abs(px.x - c.x / c.w * 160), 0.5f + 1e-4f);
        EXPECT_FLOAT_EQ(s.z, c.z);
        EXPECT_FLOAT_EQ(s.w, c.w);
        EXPECT_EQ(SnapVertex(s, res), s) << "snapping twice changes nothing";
    }
    // A vertex with negative w lies behind the camera and must come back untouched.
    const Vec4 behind{1, 1, 1, -1};
    EXPECT_EQ(SnapVertex(behind, res), behind);
}

}  // namespace
}  // namespace eng
