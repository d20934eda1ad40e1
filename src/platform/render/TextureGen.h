#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Math.h"

namespace eng {

class Log;

/// An RGBA8 picture, rows from the top.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Vec4 At(int x, int y) const;
    void Set(int x, int y, Vec4 c);
};

/// How to paint a surface: a pattern ("wood", "plaster", "stone", "metal", "dirt", "paper", "wallpaper",
/// "fabric", "tiles", "noise") and its parameters; recipes are the files of assets/textures.
struct TextureRecipe {
    std::string pattern = "noise";
    int size = 128;
    std::vector<Vec3> colors;             // the pattern's palette, light to dark
    std::map<std::string, float> params;  // the pattern's numbers; those left out take its defaults
    static void Describe(TypeInfo<TextureRecipe>& t);
};

/// Paints `recipe` with `seed`. The same recipe and seed give the same bytes; every picture tiles without
/// a seam. An unknown pattern paints plain noise.
Pixels GenerateTexture(const TextureRecipe& recipe, int seed);

/// The recipes of a folder, by file name without extension.
class TextureLibrary {
public:
    /// Reads every *.json of `dir`; a bad file is skipped with a warning in `log`.
    void LoadFolder(const std::string& dir, Log* log);
    void Add(const std::string& name, TextureRecipe recipe) { recipes_[name] = std::move(recipe); }
    /// The recipe called `name`, or null.
    const TextureRecipe* Find(const std::string& name) const;

private:
    std::map<std::string, TextureRecipe> recipes_;
};

/// Tileable value noise in [0,1]: `period` lattice cells across the unit square.
float TileNoise(float u, float v, int period, uint32_t seed);
/// Sum of `octaves` tileable noises, each twice the period and half the weight; in [0,1].
float TileFbm(float u, float v, int period, int octaves, uint32_t seed);

}  // namespace eng
