#pragma once
#include <cassert>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

// Uniform draws over a 32-bit generator such as std::mt19937. The engine's numbers are fixed by the
// standard, but the standard distributions' algorithms are not, so they give other choices under another
// standard library; a seeded play must make the same choices in every build of the game.

namespace eng {

template <class G>
concept Random32 = requires(G& g) {
    { g() } -> std::convertible_to<uint64_t>;
}
&&G::min() == 0 && G::max() == 0xFFFFFFFFu;

/// A float in [0, 1): the top 24 bits of one draw, so each of its 2^24 values is exact and equally likely.
template <Random32 G>
float UnitFloat(G& g) {
    return static_cast<float>(static_cast<uint32_t>(g()) >> 8) * (1.0f / 16777216.0f);
}

/// A float in [lo, hi) (lo itself when lo == hi).
template <Random32 G>
float UniformFloat(G& g, float lo, float hi) {
    assert(lo <= hi);
    const float v = lo + (hi - lo) * UnitFloat(g);
    // The scaled draw can round up onto hi (e.g. in [1, 2), whose floats are coarser than the draw's steps).
    return v < hi ? v : (lo < hi ? std::nextafter(hi, lo) : lo);
}

/// An integer in [lo, hi], unbiased: a draw past the last whole multiple of the range is thrown away and
/// drawn again (one draw for ranges up to 2^32, two above).
template <std::integral T, Random32 G>
T UniformInt(G& g, T lo, T hi) {
    assert(lo <= hi);
    using U = std::make_unsigned_t<T>;
    const uint64_t span = static_cast<U>(static_cast<U>(hi) - static_cast<U>(lo));
    constexpr uint64_t k32 = 0xFFFFFFFFu;
    uint64_t x;
    if (span <= k32) {
        const uint64_t range = span + 1;
        const uint64_t top = k32 - (k32 + 1) % range;  // the last draw kept
        do x = static_cast<uint32_t>(g());
        while (x > top);
        x %= range;
    } else {
        auto draw64 = [&g] {
            const uint64_t high = static_cast<uint32_t>(g());  // two statements: the high half is drawn first
            return high << 32 | static_cast<uint32_t>(g());
        };
        constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
        if (span == kMax) {
            x = draw64();
        } else {
            const uint64_t range = span + 1;
            const uint64_t top = kMax - (kMax % range + 1) % range;
            do x = draw64();
            while (x > top);
            x %= range;
        }
    }
    return static_cast<T>(static_cast<U>(static_cast<U>(lo) + static_cast<U>(x)));
}

}  // namespace eng
