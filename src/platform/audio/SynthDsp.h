// The synthesiser's building blocks: its own random numbers, noise colours, band-limited oscillators and
// a resonant filter. Private to the synthesiser's files.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"

namespace eng::synth {

inline constexpr float kTwoPi = 6.28318530718f;

// Our own generator: the standard distributions differ between library versions, and a clip must
// sound the same on every build.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float Uniform() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
    float Bipolar() { return Uniform() * 2 - 1; }

private:
    uint64_t s_;
};

inline uint64_t Hash(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

class Noise {
public:
    Noise(NoiseColor c, Rng& rng) : color_(c), rng_(rng) {}
    float Next() {
        const float w = rng_.Bipolar();
        switch (color_) {
            case NoiseColor::White:
                return w;
            case NoiseColor::Pink: {
                // Paul Kellet's economy pink filter.
                b0_ = 0.99765f * b0_ + w * 0.0990460f;
                b1_ = 0.96300f * b1_ + w * 0.2965164f;
                b2_ = 0.57000f * b2_ + w * 1.0526913f;
                return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.25f;
            }
            case NoiseColor::Brown:
                b0_ = (b0_ + 0.02f * w) / 1.02f;
                return b0_ * 3.5f;
        }
        return w;
    }

private:
    NoiseColor color_;
    Rng& rng_;
    float b0_ = 0, b1_ = 0, b2_ = 0;
};

float PolyBlep(float t, float dt);
float Osc(Wave w, float phase, float dt);

class Biquad {
public:
    void Set(FilterKind k, float freq, float q, float sr) {
        freq = std::clamp(freq, 10.0f, 0.45f * sr);
        const float w0 = kTwoPi * freq / sr;
        const float c = std::cos(w0), alpha = std::sin(w0) / (2 * std::clamp(q, 0.1f, 60.0f));
        float b0, b1, b2;
        switch (k) {
            case FilterKind::Lowpass:
                b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
                break;
            case FilterKind::Highpass:
                b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
                break;
            default:
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
        }
        const float a0 = 1 + alpha;
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
    }
    float Run(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        if (!std::isfinite(y)) {
            z1_ = z2_ = 0;
            return 0;
        }
        return y;
    }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

/// Runs `x` (one note from `noteStart`, `noteLen` seconds long) through the filter, gliding and wobbling.
void ApplyFilter(const Filter& f, std::vector<float>& x, float noteStart, float noteLen, float sr);

}  // namespace eng::synth
