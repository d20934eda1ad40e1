#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "platform/core/Random.h"

namespace {

using eng::UniformFloat;
using eng::UniformInt;
using eng::UnitFloat;

// Hands out the given raw 32-bit draws in order, so each case sees exactly which draws were used.
struct ScriptedDraws {
    using result_type = uint32_t;
    static constexpr uint32_t min() { return 0; }
    static constexpr uint32_t max() { return 0xFFFFFFFFu; }
    std::vector<uint32_t> raw;
    size_t used = 0;
    uint32_t operator()() { return raw.at(used++); }
};

// The seeded play's choices: these numbers must not move with the compiler or its standard library.
TEST(Random, SeededDrawsArePinned) {
    std::mt19937 rng(2024);
    std::vector<int> digits;
    for (int i = 0; i < 8; ++i) digits.push_back(UniformInt(rng, 0, 9));
    EXPECT_EQ(digits, (std::vector<int>{2, 0, 4, 0, 3, 0, 0, 1}));
    std::vector<int64_t> micros;
    for (int i = 0; i < 3; ++i) micros.push_back(UniformInt<int64_t>(rng, 1000, 90000));
    EXPECT_EQ(micros, (std::vector<int64_t>{63780, 65515, 30459}));
    std::vector<size_t> picks;
    for (int i = 0; i < 4; ++i) picks.push_back(UniformInt<size_t>(rng, 0, 4));
    EXPECT_EQ(picks, (std::vector<size_t>{4, 1, 3, 0}));
    for (uint32_t k : {11233269u, 7949811u, 12314693u}) EXPECT_EQ(UnitFloat(rng), k / 16777216.0f);
    EXPECT_EQ(UniformInt<int64_t>(rng, -(int64_t{1} << 40), int64_t{1} << 40), 1035227811549);
    EXPECT_EQ(UniformInt<int64_t>(rng, -(int64_t{1} << 40), int64_t{1} << 40), 477310107359);
}

TEST(Random, IntegersUseWholeMultiplesOfTheRangeAndDrawAgainPastThem) {
    constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* what;
        std::vector<uint32_t> raw;
        std::function<int64_t(ScriptedDraws&)> draw;
        int64_t want;
        size_t used;
    };
    const std::vector<Case> cases = {
        // 2^32 % 3 == 1: the very top draw would favour 0, so it is thrown away.
        {"top draw of [0, 2] redrawn", {0xFFFFFFFFu, 5}, [](auto& g) { return UniformInt(g, 0, 2); }, 2, 2},
        {"last kept draw of [0, 2]", {0xFFFFFFFEu}, [](auto& g) { return UniformInt(g, 0, 2); }, 2, 1},
        {"negative bounds, low end", {0}, [](auto& g) { return UniformInt(g, -5, 5); }, -5, 1},
        {"negative bounds, high end", {10}, [](auto& g) { return UniformInt(g, -5, 5); }, 5, 1},
        {"one value", {123}, [](auto& g) { return UniformInt(g, 7, 7); }, 7, 1},
        {"a byte", {0x1FF}, [](auto& g) { return UniformInt<uint8_t>(g, 0, 255); }, 255, 1},
        {"whole int32, bottom",
         {0},
         [](auto& g) { return UniformInt(g, INT32_MIN, INT32_MAX); },
         INT32_MIN,
         1},
        {"whole int32, top",
         {0xFFFFFFFFu},
         [](auto& g) { return UniformInt(g, INT32_MIN, INT32_MAX); },
         INT32_MAX,
         1},
        // Past 2^32 values two draws make one, the first the high half.
        {"2^32 + 1 values, high half first",
         {1, 0},
         [](auto& g) { return UniformInt<int64_t>(g, 0, int64_t{1} << 32); },
         int64_t{1} << 32,
         2},
        {"2^32 + 1 values, low half second",
         {0, 1},
         [](auto& g) { return UniformInt<int64_t>(g, 0, int64_t{1} << 32); },
         1,
         2},
        {"whole int64",
         {0x80000000u, 9},
         [](auto& g) { return UniformInt(g, kMin64, std::numeric_limits<int64_t>::max()); },
         9,
         2},
        // 3 * 2^62 values: 2^64 leaves 2^62 over, so the top pair is thrown away.
        {"top pair of a 64-bit range redrawn",
         {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5},
         [](auto& g) { return UniformInt<int64_t>(g, kMin64, (int64_t{1} << 62) - 1); },
         kMin64 + 5,
         4},
    };
    for (const Case& c : cases) {
        ScriptedDraws g{c.raw};
        EXPECT_EQ(c.draw(g), c.want) << c.what;
        EXPECT_EQ(g.used, c.used) << c.what;
    }
}

TEST(Random, FloatsTakeTheTop24BitsAndStayBelowTheTop) {
    struct Case {
        uint32_t raw;
        float lo, hi, want;
    };
    const float below2 = std::nextafter(2.0f, 0.0f);
    const Case cases[] = {
        {0, 0, 1, 0},
        {0x80000000u, 0, 1, 0.5f},
        {0x000000FFu, 0, 1, 0},  // the low byte is dropped
        {0xFFFFFFFFu, 0, 1, 1 - 1.0f / 16777216},
        {0, -0.2f, 0.2f, -0.2f},
        {0x80000000u, -4, 4, 0},
        // [1, 2)'s floats are twice as coarse as the draw: the top draw would round onto 2.
        {0xFFFFFFFFu, 1, 2, below2},
        {0xFFFFFFFFu, 3, 3, 3},
    };
    for (const Case& c : cases) {
        ScriptedDraws g{{c.raw}};
        EXPECT_EQ(UniformFloat(g, c.lo, c.hi), c.want) << c.raw << " in [" << c.lo << ", " << c.hi << ")";
    }
}

}  // namespace
