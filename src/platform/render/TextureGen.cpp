/*
 * Paints square RGBA8 pictures from a recipe without keeping any random state: noise and variation
 * come from hashes of integer coordinates and a seed, so the output depends on the recipe and seed
 * alone. GenerateTexture sizes the buffer, scrambles the seed and picks one painter by pattern
 * name. A painter hands Fill a function from (u, v) to a colour, built from lattice noise, cell
 * noise and the palette. Plaster and Paper draw strokes afterwards, which must follow Fill because
 * strokes blend with the texels already there. TextureLibrary holds the recipes by name.
 */
#include "platform/render/TextureGen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include <glm/gtc/noise.hpp>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"

namespace eng {

namespace {

// Every step is reversible (xor-shifts and odd multipliers), so distinct inputs never collide; 0
// maps to 0.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// b is hashed with the seed before a is mixed in, so swapping a and b gives another value.
// Negative coordinates wrap to unsigned, which is well defined.
uint32_t Hash3(int a, int b, uint32_t s) {
    return Hash(static_cast<uint32_t>(a) * 0x9E3779B1u ^ Hash(static_cast<uint32_t>(b) + 0x85EBCA77u * s) ^
                s);
}

float Hash01(int a, int b, uint32_t s) {
    // 24 bits fit a float exactly, so the result stays strictly below 1.
    return static_cast<float>(Hash3(a, b, s) & 0xFFFFFF) / 16777216.0f;
}

// C++'s % keeps the sign of i, hence the second step: Wrap(-1, 5) is (-1 + 5) % 5 = 4. n must be
// positive.
int Wrap(int i, int n) {
    return ((i % n) + n) % n;
}

// Gradient noise (glm's periodic Perlin) on a px-by-py lattice that wraps at the unit square, in [0, 1];
// each seed reads its own slice of the field.
float Noise2(float u, float v, int px, int py, uint32_t seed) {
    // The largest slice is about 2531, below the z period of 8192, so slices do not wrap round.
    // Seeds 4096 apart share one.
    const float slice = static_cast<float>(seed % 4096u) * 0.618f + 0.31f;
    const float n = glm::perlin(Vec3(u * px, v * py, slice), Vec3(px, py, 8192));
    return std::clamp(0.5f + 0.5f * n, 0.0f, 1.0f);
}

float Fbm2(float u, float v, int px, int py, int octaves, uint32_t seed) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Doubling the lattice keeps a whole number of cells, so each octave still tiles; the seed
        // step stops octaves from repeating one another.
        sum += weight * Noise2(u, v, px << o, py << o, seed + static_cast<uint32_t>(o) * 101u);
        total += weight;
        weight *= 0.5f;
    }
    // Dividing by the weights used keeps the range at [0, 1] for any octave count: four octaves
    // add up to 0.9375. No octaves give 0.
    return total > 0 ? sum / total : 0;
}

// Distances to the nearest and second-nearest feature point of a wrapping n-by-n cell grid, and the
// nearest point's cell id.
struct Cell {
    // Distances are in cell widths, not texture units, so thresholds on them scale with n.
    float f1, f2;
    uint32_t id;
};
// Looks at the 3-by-3 cells around the point. With the default jitter a feature point lies between
// 0.1 and 0.9 of its cell on each axis.
Cell Worley(float u, float v, int n, uint32_t seed, float jitter = 0.8f) {
    const float x = u * n, y = v * n;
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    Cell c{1e9f, 1e9f, 0};
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int gx = cx + i, gy = cy + j;
            // The hash takes the wrapped cell while the position keeps the unwrapped one. Opposite
            // edges thus see the same points, and distances across an edge stay short.
            const int wx = Wrap(gx, n), wy = Wrap(gy, n);
            const float px = gx + 0.5f + (Hash01(wx, wy, seed) - 0.5f) * jitter;
            const float py = gy + 0.5f + (Hash01(wx, wy, seed + 7) - 0.5f) * jitter;
            const float d = std::hypot(px - x, py - y);
            if (d < c.f1) {
                // The old nearest becomes the second nearest before it is overwritten.
                c.f2 = c.f1;
                c.f1 = d;
                c.id = Hash3(wx, wy, seed + 13);
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    return c;
}

// No colours give a grey ramp, one colour is scaled by 0.5 to 1.5, and more are blended evenly:
// with three, t = 0.75 becomes 1.5, halfway between the second and third.
Vec3 Palette(const std::vector<Vec3>& colors, float t) {
    if (colors.empty()) return Vec3(t);
    if (colors.size() == 1) return colors[0] * (0.5f + t);
    t = Clamp01(t) * static_cast<float>(colors.size() - 1);
    // Keeps i + 1 in range at t = 1, where the blend weight becomes 1 and yields the last colour.
    const size_t i = std::min(static_cast<size_t>(t), colors.size() - 2);
    return glm::mix(colors[i], colors[i + 1], t - static_cast<float>(i));
}

// Lets a recipe list fewer colours than its pattern uses.
Vec3 ColorOr(const std::vector<Vec3>& c, size_t i, Vec3 fallback) {
    return i < c.size() ? c[i] : fallback;
}

// Values are floats; painters that need a count truncate them, so 4.9 boards are 4.
float P(const std::map<std::string, float>& p, const char* key, float fallback) {
    auto it = p.find(key);
    return it != p.end() ? it->second : fallback;
}

// Darkens along a wandering line: cracks in plaster, the pen of handwriting.
void Stroke(Pixels& px, Vec2 from, Vec2 to, float width, Vec3 ink, float strength, bool wrap) {
    const float len = glm::length(to - from) * static_cast<float>(px.width);
    // Two samples per texel of length leave no gaps. The minimum of 2 keeps the division below
    // valid for a stroke of no length.
    const int steps = std::max(2, static_cast<int>(len * 2));
    for (int s = 0; s <= steps; ++s) {
        const Vec2 p = glm::mix(from, to, static_cast<float>(s) / steps);
        const float cx = p.x * px.width, cy = p.y * px.height;
        const int r = static_cast<int>(std::ceil(width));
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                int x = static_cast<int>(std::floor(cx)) + dx, y = static_cast<int>(std::floor(cy)) + dy;
                if (wrap) {
                    x = Wrap(x, px.width);
                    y = Wrap(y, px.height);
                } else if (x < 0 || y < 0 || x >= px.width || y >= px.height) {
                    continue;
                }
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // Unwrapped strokes stop sharply at the width; the others fade out over a further
                // half texel.
                if (!wrap && d > width) continue;
                const float k = strength * Clamp01(1 - d / (width + 0.5f));
                Vec4 c = px.At(x, y);
                // Samples overlap, so a texel is blended several times and ends up darker than one
                // pass at this strength. Alpha is kept.
                px.Set(x, y, Vec4(glm::mix(Vec3(c), ink, k), c.w));
            }
    }
}

// Samples texel centres, so u and v lie strictly between 0 and 1. Every texel is overwritten with
// alpha 1.
void Fill(Pixels& px, const std::function<Vec3(float, float)>& f) {
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            px.Set(x, y, Vec4(f((x + 0.5f) / px.width, (y + 0.5f) / px.height), 1));
}

void Wood(Pixels& px, const TextureRecipe& r, uint32_t s) {
    // At least one board, since the code below divides by the count.
    const int boards = std::max(1, static_cast<int>(P(r.params, "boards", 4)));
    const float seamTexels = P(r.params, "seam", 1.5f);
    Fill(px, [&](float u, float v) {
        const int b = std::min(boards - 1, static_cast<int>(v * boards));
        // Position across the board, 0 at one edge and 1 at the other.
        const float lv = v * boards - b;
        const float shift = Hash01(b, 3, s);  // each board's grain starts elsewhere
        const float uu = u + shift;
        // Few cells along u and many along v stretch the noise along the board. The shifted u is
        // brought back into the unit range.
        const float grain = Fbm2(uu - std::floor(uu), v, 2, 8 * boards, 4, s + static_cast<uint32_t>(b));
        const float rings =
            0.5f + 0.5f * std::sin((lv * 3 + grain * 6) * 2 * kPi * P(r.params, "rings", 1.5f));
        // Grain and rings give 0.25 to 0.9 at the default contrast; the shade below moves that by
        // up to 0.175 either way, hence the clamp.
        float t = 0.25f + 0.45f * grain + 0.25f * rings * P(r.params, "contrast", 0.8f);
        t += (Hash01(b, 11, s) - 0.5f) * 0.35f;  // boards differ in shade
        Vec3 c = Palette(r.colors, Clamp01(t));
        const float joint = Hash01(b, 5, s);  // a butt joint somewhere along each board
        // lv is converted to texels: with 128 texels and 4 boards a board is 32 high, so a seam of
        // 1.5 covers lv below about 0.047.
        if (lv * static_cast<float>(px.height) / boards < seamTexels || std::abs(u - joint) < 1.0f / px.width)
            c *= 0.35f;
        const float knot = Worley(u, v, 3, s + 99).f1;
        // The factor rises from 0.7 at the knot's centre to 1.0 at 0.12, so the knot has no
        // visible rim.
        if (knot < 0.12f) c *= 0.7f + knot * 2.5f;
        return c;
    });
}

void Plaster(Pixels& px, const TextureRecipe& r, uint32_t s) {
    const Vec3 stain = ColorOr(r.colors, 2, {0.35f, 0.32f, 0.2f});
    Fill(px, [&](float u, float v) {
        const float grain = Noise2(u, v, 64, 64, s);
        const float blotch = Fbm2(u, v, 3, 3, 5, s + 1);
        Vec3 c =
            glm::mix(ColorOr(r.colors, 0, {0.8f, 0.78f, 0.7f}), ColorOr(r.colors, 1, {0.6f, 0.58f, 0.5f}),
                     Clamp01(grain * 0.5f + blotch * 0.6f - 0.1f));
        // With the default, damp starts at a blotch of 0.55 and is full at 0.75; even then 30% of
        // the plaster colour remains.
        const float damp = Clamp01((blotch - P(r.params, "stains", 0.55f)) * 5);
        return glm::mix(c, stain, damp * 0.7f);
    });
    const int cracks = static_cast<int>(P(r.params, "cracks", 3));
    for (int k = 0; k < cracks; ++k) {
        // Hash columns 1 to 3 give the start and heading; the turns use 10 and up, so they are
        // independent of these.
        Vec2 p{Hash01(k, 1, s), Hash01(k, 2, s)};
        float dir = Hash01(k, 3, s) * 2 * kPi;
        for (int seg = 0; seg < 18; ++seg) {
            // Each segment turns by at most 0.7 radians, so a crack wanders without doubling back
            // at once. Its 18 steps of 0.02 make a path 0.36 long.
            dir += (Hash01(k, seg + 10, s) - 0.5f) * 1.4f;
            const Vec2 q = p + Vec2(std::cos(dir), std::sin(dir)) * 0.02f;
            Stroke(px, p, q, 0.5f, {0.15f, 0.13f, 0.1f}, 0.8f, true);
            p = q;
        }
    }
}

void Stone(Pixels& px, const TextureRecipe& r, uint32_t s) {
    const int n = std::max(2, static_cast<int>(P(r.params, "cells", 5)));
    Fill(px, [&](float u, float v) {
        const Cell c = Worley(u, v, n, s);
        // Zero where two stones meet and growing inwards, so a threshold on it draws mortar of the
        // cell borders' shape.
        const float edge = c.f2 - c.f1;
        // Taken from the cell id, so the tone is constant within a stone.
        const float tone = static_cast<float>(c.id & 0xFF) / 255.0f;
        const float rough = Fbm2(u, v, 16, 16, 3, s + 3);
        Vec3 col = Palette(r.colors, Clamp01(0.2f + tone * 0.5f + rough * 0.3f));
        if (edge < P(r.params, "mortar", 0.08f))
            col = ColorOr(r.colors, 3, {0.12f, 0.11f, 0.1f}) * (0.7f + rough * 0.6f);
        return col;
    });
}

void Metal(Pixels& px, const TextureRecipe& r, uint32_t s) {
    const Vec3 rust = ColorOr(r.colors, 2, {0.35f, 0.16f, 0.07f});
    Fill(px, [&](float u, float v) {
        // The lattices are much finer along v than u, which draws the noise out into streaks. The
        // weights add up to 1.
        const float brushed = Noise2(u, v, 2, 96, s) * 0.6f + Noise2(u, v, 4, 48, s + 1) * 0.4f;
        Vec3 c = glm::mix(ColorOr(r.colors, 0, {0.55f, 0.56f, 0.58f}),
                          ColorOr(r.colors, 1, {0.3f, 0.31f, 0.33f}), brushed);
        const float rn = Fbm2(u, v, 4, 4, 5, s + 2);
        // At the default 0.4 rust begins where the noise passes 0.6 and is full at 0.85. At 0 the
        // threshold is 1, which the noise cannot exceed, so none appears.
        const float amount = Clamp01((rn - (1 - P(r.params, "rust", 0.4f))) * 4);
        return glm::mix(c, rust * (0.7f + Noise2(u, v, 32, 32, s + 3) * 0.6f), amount);
    });
}

void Dirt(Pixels& px, const TextureRecipe& r, uint32_t s) {
    Fill(px, [&](float u, float v) {
        const float n = Fbm2(u, v, 6, 6, 5, s);
        Vec3 c = Palette(r.colors, n);
        const Cell pebble = Worley(u, v, 12, s + 5, 0.9f);
        // Hashing the id gives each pebble one radius, from 0.18 to 0.28 of a cell.
        if (pebble.f1 < 0.18f + 0.1f * Hash01(static_cast<int>(pebble.id), 0, s))
            c = glm::mix(c, ColorOr(r.colors, 2, {0.4f, 0.36f, 0.3f}) * 1.3f, 0.6f);
        return c;
    });
}

void Paper(Pixels& px, const TextureRecipe& r, uint32_t s) {
    Fill(px, [&](float u, float v) {
        const float n = Fbm2(u, v, 4, 4, 4, s);
        Vec3 c = glm::mix(ColorOr(r.colors, 0, {0.86f, 0.82f, 0.7f}),
                          ColorOr(r.colors, 1, {0.7f, 0.62f, 0.45f}), Clamp01(n * 0.8f - 0.1f));
        const float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        // Brightness goes from 0.8 at the border to 0.98 at 0.06, almost meeting the untouched
        // sheet.
        if (edge < 0.06f) c *= 0.8f + edge * 3;  // foxed edges
        return c;
    });
    // Handwriting: cursive loops along ruled lines, words of random length, ragged right edge.
    const Vec3 ink = ColorOr(r.colors, 2, {0.12f, 0.1f, 0.16f});
    const int lines = std::max(1, static_cast<int>(P(r.params, "lines", 9)));
    const float margin = 0.1f;
    const float lineH = (1 - 2 * margin) / lines;
    for (int l = 0; l < lines; ++l) {
        const float base = margin + lineH * (l + 0.7f);
        float x = margin + (l == 0 ? 0.08f : 0.0f);
        // The line ends between 0.65 and 0.9 of the width.
        const float end = 1 - margin - Hash01(l, 77, s) * 0.25f;
        int w = 0;
        // Only a word's start is tested, so the last one may run past the end, even off the sheet;
        // Stroke is called without wrapping and drops what falls outside.
        while (x < end) {
            const float wordLen = 0.04f + Hash01(l, w, s) * 0.12f;
            const float amp = lineH * 0.28f;
            Vec2 prev{x, base};
            // The shortest word, 0.04, still gets 10 steps, so the division by steps is valid.
            const int steps = static_cast<int>(wordLen * 260);
            const float freq = 2 * kPi / (0.012f + Hash01(w, l, s + 1) * 0.006f);
            for (int k = 1; k <= steps; ++k) {
                const float t = wordLen * k / steps;
                // Integer division gives six successive steps the same height; about 15% of these
                // groups are tall.
                const float tall = Hash01(l * 31 + w, k / 6, s + 2) > 0.85f ? 1.9f : 1.0f;  // ascenders
                // The cosine swings x back faster than t advances (0.004 times a freq of at least
                // 349 is about 1.4), which closes the loops.
                const Vec2 p{x + t + 0.004f * std::cos(t * freq),
                             base - amp * tall * (0.5f + 0.5f * std::sin(t * freq))};
                Stroke(px, prev, p, 0.45f, ink, 0.85f, false);
                prev = p;
            }
            x += wordLen + 0.025f;
            ++w;
        }
    }
}

void Wallpaper(Pixels& px, const TextureRecipe& r, uint32_t s) {
    const int stripes = std::max(1, static_cast<int>(P(r.params, "stripes", 4)));
    const int motifRows = std::max(1, static_cast<int>(P(r.params, "motif", 6)));  // motifs up a strip
    Fill(px, [&](float u, float v) {
        const float su = u * stripes - std::floor(u * stripes);
        // 0 in the middle of a strip and 1 at both edges. All strips read the same noise, so they
        // carry the same motif.
        const float motifU = std::abs(su - 0.5f) * 2;  // mirrored motif, like a printed damask
        const float m = Noise2(motifU * 0.5f, v, 4, motifRows, s);
        // The dividing line takes 0.04 of a strip on each side of the boundary; elsewhere the
        // noise is cut into two flat tones.
        float t = std::abs(su - 0.5f) > 0.46f ? 1.0f : (m > 0.55f ? 0.65f : 0.15f);
        t += Noise2(u, v, 64, 64, s + 1) * 0.1f;
        Vec3 c = Palette(r.colors, Clamp01(t));
        const float damp = Clamp01((Fbm2(u, v, 3, 3, 4, s + 2) - 0.6f) * 4);
        return glm::mix(c, c * Vec3(0.6f, 0.55f, 0.4f), damp);
    });
}

// Glazed tiles or bricks in a grid with grout between; "checker" alternates the first two colours like a
// kitchen floor, otherwise every tile is the first colour fired a little differently; "bond" sets every
// other row half a tile along, as bricks are laid.
void Tiles(Pixels& px, const TextureRecipe& r, uint32_t s) {
    const int n = std::max(1, static_cast<int>(P(r.params, "tiles", 4)));
    const int rows = std::max(1, static_cast<int>(P(r.params, "rows", static_cast<float>(n))));
    const bool checker = P(r.params, "checker", 0) > 0.5f, bond = P(r.params, "bond", 0) > 0.5f;
    // One texel of grout with 4 tiles across 128 texels is 1 * 4 / 128 = 0.031 of a tile.
    const float groutU = P(r.params, "grout", 1.0f) * n / px.width;  // texels, in tile units
    const float groutV = P(r.params, "grout", 1.0f) * rows / px.height;
    const Vec3 a = ColorOr(r.colors, 0, {0.8f, 0.8f, 0.76f}), b = ColorOr(r.colors, 1, a * 0.85f);
    const Vec3 joint = ColorOr(r.colors, 2, {0.3f, 0.28f, 0.25f});
    Fill(px, [&](float u, float v) {
        // Shifted into the tiles, so the picture's edges run through them rather than along the grout.
        float vv = v + 0.5f / rows;
        vv -= std::floor(vv);
        const int ty = std::min(rows - 1, static_cast<int>(vv * rows));
        // Bonded rows are shifted by 0.25 or 0.75 of a tile, half a tile apart, and neither puts a
        // joint on the picture's edge.
        float uu = u + (bond ? (ty % 2 ? 0.75f : 0.25f) : 0.5f) / n;
        uu -= std::floor(uu);
        const int tx = std::min(n - 1, static_cast<int>(uu * n));
        const float fu = uu * n - tx, fv = vv * rows - ty;
        const float grime = Fbm2(u, v, 3, 3, 4, s + 2);
        if (fu < groutU || fv < groutV) return joint * (0.75f + 0.5f * grime);
        // Odd squares of a checker take b outright; other tiles move up to 60% from a towards b,
        // by a hash of the tile.
        Vec3 c = checker && (tx + ty) % 2 ? b : glm::mix(a, b, Hash01(tx, ty, s) * 0.6f);
        c *= 0.92f + 0.1f * Noise2(u, v, 32, 32, s + 1);
        return glm::mix(c, c * Vec3(0.7f, 0.65f, 0.5f), Clamp01((grime - 0.62f) * 3));
    });
}

void Fabric(Pixels& px, const TextureRecipe& r, uint32_t s) {
    const int threads = std::max(4, static_cast<int>(P(r.params, "threads", 48)));
    Fill(px, [&](float u, float v) {
        const float a = std::sin(u * threads * 2 * kPi), b = std::sin(v * threads * 2 * kPi);
        // Where the two waves agree in sign the one along u shows, otherwise the one along v, so
        // threads seem to pass over and under. The result lies between 0.25 and 0.75.
        const float weave = 0.5f + 0.25f * ((a > 0) == (b > 0) ? a : b);
        const float n = Fbm2(u, v, 4, 4, 4, s);
        return Palette(r.colors, Clamp01(weave * 0.5f + n * 0.5f));
    });
}

// Also what "noise" itself gets, as GenerateTexture has no branch for it.
void PlainNoise(Pixels& px, const TextureRecipe& r, uint32_t s) {
    Fill(px, [&](float u, float v) { return Palette(r.colors, Fbm2(u, v, 4, 4, 5, s)); });
}

}  // namespace

// Four bytes per texel, row after row. x and y must lie inside the picture; Stroke wraps or skips
// them beforehand.
Vec4 Pixels::At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return Vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

// Clamps each channel, so painters may overshoot, as Dirt does with its 1.3 factor. Rounding lets
// a value read by At go back unchanged.
void Pixels::Set(int x, int y, Vec4 c) {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    for (int k = 0; k < 4; ++k) rgba[i + k] = static_cast<uint8_t>(std::lround(Clamp01(c[k]) * 255));
}

// Gives callers the painters' own noise, with the same period on both axes.
float TileNoise(float u, float v, int period, uint32_t seed) {
    return Noise2(u, v, period, period, seed);
}

float TileFbm(float u, float v, int period, int octaves, uint32_t seed) {
    return Fbm2(u, v, period, period, octaves, seed);
}

Pixels GenerateTexture(const TextureRecipe& recipe, int seed) {
    Pixels px;
    // Always square, which Stroke relies on when it measures length by the width alone.
    px.width = px.height = std::clamp(recipe.size, 8, 1024);
    px.rgba.assign(static_cast<size_t>(px.width) * px.height * 4, 255);
    // Painters use s + 1, s + 2 and so on for their layers. Scrambling first keeps neighbouring
    // seeds from sharing those layers.
    const uint32_t s = Hash(static_cast<uint32_t>(seed) * 2654435761u + 12345u);
    const std::string& p = recipe.pattern;
    if (p == "wood")
        Wood(px, recipe, s);
    else if (p == "plaster")
        Plaster(px, recipe, s);
    else if (p == "stone")
        Stone(px, recipe, s);
    else if (p == "metal")
        Metal(px, recipe, s);
    else if (p == "dirt")
        Dirt(px, recipe, s);
    else if (p == "paper")
        Paper(px, recipe, s);
    else if (p == "wallpaper")
        Wallpaper(px, recipe, s);
    else if (p == "fabric")
        Fabric(px, recipe, s);
    else if (p == "tiles")
        Tiles(px, recipe, s);
    else
        PlainNoise(px, recipe, s);
    return px;
}

void TextureRecipe::Describe(TypeInfo<TextureRecipe>& t) {
    t.Field<&TextureRecipe::pattern>("pattern")
        .Field<&TextureRecipe::size>("size")
        .Field<&TextureRecipe::colors>("colors")
        .Field<&TextureRecipe::params>("params");
}

void TextureLibrary::LoadFolder(const std::string& dir, Log* log) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A missing folder is no error: nothing is loaded or logged.
    if (!fs::is_directory(dir, ec)) return;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".json") continue;
        // A fresh recipe per file, so fields a file leaves out keep their defaults rather than the
        // previous file's values.
        TextureRecipe r;
        if (const Error e = ReadDataFile(entry.path().string(), r); e.failed()) {
            if (log) log->Warning("texture recipe skipped: " + e.text());
            continue;
        }
        // "oak.json" is stored as "oak" and replaces a recipe of that name, including one given to
        // Add.
        recipes_[entry.path().stem().string()] = std::move(r);
    }
}

// The pointer leads into the map: adding other names leaves it valid, while storing the same name
// again changes the recipe behind it.
const TextureRecipe* TextureLibrary::Find(const std::string& name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

}  // namespace eng
