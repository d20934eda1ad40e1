#include "platform/audio/SynthDsp.h"

namespace eng::synth {

// Smooths the saw's and square's jumps so the upper harmonics do not fold back into the audible range.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

float Osc(Wave w, float phase, float dt) {
    switch (w) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 1 - 4 * std::fabs(phase - 0.5f);
        case Wave::Saw:
            return 2 * phase - 1 - PolyBlep(phase, dt);
        case Wave::Square: {
            float v = phase < 0.5f ? 1.0f : -1.0f;
            v += PolyBlep(phase, dt);
            v -= PolyBlep(std::fmod(phase + 0.5f, 1.0f), dt);
            return v;
        }
    }
    return 0;
}

void ApplyFilter(const Filter& f, std::vector<float>& x, float noteStart, float noteLen, float sr) {
    Biquad bq;
    const float glide = f.to > 0 ? f.to / f.freq : 1;
    for (size_t i = 0; i < x.size(); ++i) {
        if (i % 16 == 0) {
            const float t = static_cast<float>(i) / sr;
            float freq = f.freq * std::pow(glide, std::min(t / noteLen, 1.0f));
            if (f.wobble.depth > 0) {
                // Two unrelated sines, so a wind bed never audibly repeats its gusts.
                const float ta = noteStart + t;
                const float w = 0.6f * std::sin(kTwoPi * f.wobble.rate * ta) +
                                0.4f * std::sin(kTwoPi * f.wobble.rate * 2.37f * ta + 1.3f);
                freq *= std::exp2(f.wobble.depth * w);
            }
            bq.Set(f.kind, freq, f.q, sr);
        }
        x[i] = bq.Run(x[i]);
    }
}

}  // namespace eng::synth
