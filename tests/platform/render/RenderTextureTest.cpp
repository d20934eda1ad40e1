/*
 * Paints textures from recipe files and checks that they are repeatable, join at their side edges
 * and are not flat, then follows them through the listing of a scene's textures and painting in
 * the background. A recipe name and a seed form a TextureKey, and the same pair must give the same
 * bytes; that lets a prefetched picture stand in for one generated on demand. Most tests read the
 * recipes in the source tree, so editing a recipe there can change their results.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "platform/core/Log.h"
#include "platform/render/PropLibrary.h"
#include "platform/render/TextureGen.h"
#include "platform/render/TexturePrefetch.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

// No log is passed, so a recipe that fails to load shows up only as a null from Find.
TextureLibrary ShippedRecipes() {
    TextureLibrary lib;
    lib.LoadFolder(std::string(HE_SOURCE_DIR) + "/assets/textures", nullptr);
    return lib;
}

const char* const kRecipes[] = {"wood",          "floorboards",    "plaster", "stone",          "metal",
                                "rust",          "dirt",           "paper",   "wallpaper",      "fabric",
                                "tiles_checker", "tiles_bathroom", "bricks",  "wallpaper_study"};

TEST(RenderTexture, SameSeedSameBytesOtherSeedOtherPicture) {
    const TextureLibrary lib = ShippedRecipes();
    for (const char* name : kRecipes) {
        const TextureRecipe* r = lib.Find(name);
        ASSERT_NE(r, nullptr) << name;
        const Pixels a = GenerateTexture(*r, 7), b = GenerateTexture(*r, 7), c = GenerateTexture(*r, 8);
        EXPECT_EQ(a.width, r->size);
        // Compares bytes exactly: a generator that drew on state left over from an earlier call
        // would fail here.
        EXPECT_EQ(a.rgba, b.rgba) << name;
        EXPECT_NE(a.rgba, c.rgba) << name;
    }
}

// Walls and floors repeat their texture: the last column must continue into the first as smoothly as
// neighbouring columns continue into each other.
TEST(RenderTexture, SurfacesTileWithoutASeam) {
    const TextureLibrary lib = ShippedRecipes();
    // These are the names in kRecipes without paper, whose blank margin and written middle are not
    // a repeating surface.
    for (const char* name : {"wood", "floorboards", "plaster", "stone", "metal", "rust", "dirt", "wallpaper",
                             "fabric", "tiles_checker", "tiles_bathroom", "bricks", "wallpaper_study"}) {
        const Pixels p = GenerateTexture(*lib.Find(name), 3);
        // The average distance between the colours of two columns, taken row by row.
        auto columnStep = [&](int x0, int x1) {
            double d = 0;
            for (int y = 0; y < p.height; ++y) d += glm::length(p.At(x0, y) - p.At(x1, y));
            return d / p.height;
        };
        double inner = 0;
        for (int x = 0; x + 1 < p.width; ++x) inner += columnStep(x, x + 1);
        inner /= p.width - 1;
        // The seam may be steeper than the average step, as it can fall on an edge in the pattern.
        // The added 0.02 keeps an almost flat texture from failing on tiny differences: an inner
        // step of 0.01 allows a seam of 0.045.
        EXPECT_LT(columnStep(p.width - 1, 0), inner * 2.5 + 0.02) << name;
    }
}

TEST(RenderTexture, PatternsHaveTextureAndPaperCarriesWriting) {
    const TextureLibrary lib = ShippedRecipes();
    for (const char* name : kRecipes) {
        const Pixels p = GenerateTexture(*lib.Find(name), 1);
        double sum = 0, sq = 0;
        const int n = p.width * p.height;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const float l = glm::dot(Vec3(p.At(x, y)), Vec3(0.3f, 0.59f, 0.11f));
                sum += l;
                sq += l * l;
            }
        // Variance is the mean of the squares less the square of the mean. Half the pixels at 0.4
        // and half at 0.6 give 0.26 - 0.25 = 0.01, a deviation of 0.1. Should rounding make a flat
        // picture's variance slightly negative, the square root is NaN and the check below still
        // fails.
        const double mean = sum / n, var = sq / n - mean * mean;
        EXPECT_GT(std::sqrt(var), 0.01) << name << " is flat";
    }
    // Ink: paper has dark pixels in its written middle and none in its margin.
    const Pixels paper = GenerateTexture(*lib.Find("paper"), 5);
    int inkMiddle = 0, inkMargin = 0;
    for (int y = 0; y < paper.height; ++y)
        for (int x = 0; x < paper.width; ++x) {
            const bool dark = glm::dot(Vec3(paper.At(x, y)), Vec3(1.0f / 3)) < 0.3f;
            // The pixel's centre as a fraction of the width, so the bands below hold for any
            // texture size. Columns between the margin and the middle count for neither.
            const float u = (x + 0.5f) / paper.width;
            if (u > 0.15f && u < 0.6f) inkMiddle += dark;
            if (u < 0.05f) inkMargin += dark;
        }
    // More than one pixel in a hundred of the whole picture must be ink: at 256 by 256 that is
    // over 655.
    EXPECT_GT(inkMiddle, paper.width * paper.height / 100);
    EXPECT_EQ(inkMargin, 0);
}

TEST(RenderTexture, BadRecipeFilesAreSkippedWithAWarning) {
    const std::string dir = ::testing::TempDir() + "/render-recipes";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir + "/good.json")
            << R"({"pattern": "stone", "size": 32, "colors": [[0.5, 0.5, 0.5]]})";
        // The line break puts "colors" on the second line of the file, which is the line number
        // the expected warning gives.
        std::ofstream(dir + "/bad.json") << "{\"pattern\": \"stone\",\n\"colors\": [[0.5]]}";
    }
    Log log;
    // Attached before the folder is loaded, since the warning is written during loading.
    LogCapture lines(log);
    TextureLibrary lib;
    lib.LoadFolder(dir, &log);
    ASSERT_NE(lib.Find("good"), nullptr);
    EXPECT_EQ(GenerateTexture(*lib.Find("good"), 0).width, 32);
    EXPECT_EQ(lib.Find("bad"), nullptr);
    EXPECT_TRUE(lines.Contains(LogLevel::Warning,
                               "bad.json:2: field 'colors[0]': expected a 3-component vector, got [0.5]"));
}

TEST(RenderTexture, ASceneFileNamesTheTexturesOfItsRenderersAndTheirProps) {
    const TextureLibrary recipes = ShippedRecipes();
    PropLibrary props;
    props.LoadFolder(std::string(HE_SOURCE_DIR) + "/assets/props", nullptr);
    const std::vector<TextureKey> keys =
        TexturesOfSceneFile(test::FixturePath("render_textures.json"), props, recipes);
    // The template's wallpaper; the floor; the boards' own seeds beside the material's wood for their
    // nails (named once, with the crate's); nothing for the door, a model with its own pictures; no plain
    // colour, no unknown recipe.
    const std::set<TextureKey> want = {{"wallpaper", 2}, {"floorboards", 4}, {"wood", 3},
                                       {"wood", 15},     {"wood", 10},       {"wood", 5}};
    EXPECT_EQ(std::set<TextureKey>(keys.begin(), keys.end()), want);
    // The set above hides repeats, so the length of the list itself shows that no key was returned
    // twice.
    EXPECT_EQ(keys.size(), want.size()) << "each once";
    EXPECT_TRUE(TexturesOfSceneFile("/no/such/scene.json", props, recipes).empty());
}

TEST(RenderTexture, PrefetchedPicturesAreTheGeneratedOnesAndEachIsHandedOutOnce) {
    const TextureLibrary recipes = ShippedRecipes();
    const std::vector<TextureKey> keys = {{"wood", 3}, {"stone", 1}, {"metal", 2}};
    TexturePrefetch prefetch;
    prefetch.Start(keys, recipes);
    std::map<TextureKey, Pixels> got;
    Pixels px;
    TextureKey k;
    // Polls for up to about five seconds, 1000 tries with 5 ms between them, and stops as soon as
    // every key has arrived. Pictures may come in any order, so they are collected by key.
    for (int i = 0; i < 1000 && got.size() < keys.size(); ++i)
        if (prefetch.TakeReady(k, px))
            got[k] = px;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(got.size(), keys.size()) << "all painted in the background, with nobody asking";
    for (const TextureKey& key : keys)
        EXPECT_EQ(got[key].rgba, GenerateTexture(*recipes.Find(key.first), key.second).rgba) << key.first;
    // Take answers false both for a picture already handed out and for one never queued, and
    // TakeReady does so once nothing is left.
    EXPECT_FALSE(prefetch.Take(keys[0], px)) << "taken already";
    EXPECT_FALSE(prefetch.Take({"plaster", 9}, px)) << "never queued";
    EXPECT_FALSE(prefetch.TakeReady(k, px));
}

}  // namespace
}  // namespace eng
