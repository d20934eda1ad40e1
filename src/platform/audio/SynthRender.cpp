// Rendering a recipe: each layer's notes generated, filtered and shaped, then the clip's echo, its loop seam,
// and the loudness every clip is matched on.
#include "platform/audio/SynthDsp.h"

namespace eng::synth {

namespace {

// Fills one note's buffer, which must arrive zeroed: tones and grains add to it, and a creak
// writes just the samples where it clicks. The order of the random draws is part of the sound, so
// moving one changes every clip that uses it.
void Generate(const Layer& l, std::vector<float>& out, float pitch, float noteLen, float sr, Rng& rng) {
    const size_t n = out.size();
    switch (l.kind) {
        case LayerKind::Noise: {
            Noise noise(l.color, rng);
            for (size_t i = 0; i < n; ++i) out[i] = noise.Next();
            break;
        }
        case LayerKind::Tone: {
            std::vector<float> freqs;
            for (float f : l.freqs) {
                // Detune is the whole spread in cents, half to each side: 20 turns 440 Hz into a
                // pair near 442.5 and 437.5 Hz.
                if (l.detune > 0) {
                    freqs.push_back(f * std::exp2(l.detune / 2400));
                    freqs.push_back(f * std::exp2(-l.detune / 2400));
                } else {
                    freqs.push_back(f);
                }
            }
            // Scales by the root of the oscillator count to keep the power level: a two-note chord
            // with detune has four oscillators at 0.5 each.
            const float norm = 1.0f / std::sqrt(static_cast<float>(freqs.size()));
            for (float f0 : freqs) {
                // Several oscillators start at random phases so their peaks do not line up at the
                // start; a lone one starts at 0.
                float phase = l.detune > 0 || freqs.size() > 1 ? rng.Uniform() : 0;
                for (size_t i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) / sr;
                    // The bend is geometric in time: with 0.5, the pitch is about 0.71 of its
                    // start halfway through the note and half at its end.
                    float f = l.bend == 1 ? f0 * pitch : f0 * pitch * std::pow(l.bend, t / noteLen);
                    if (l.vibrato.depth > 0)
                        f *= std::exp2(l.vibrato.depth / 12 * std::sin(kTwoPi * l.vibrato.rate * t));
                    // The step is in cycles per sample, held to half a cycle, the highest
                    // frequency the sample rate can carry.
                    const float dt = std::min(f / sr, 0.5f);
                    out[i] += Osc(l.wave, phase, dt) * norm;
                    phase += dt;
                    phase -= std::floor(phase);
                }
            }
            break;
        }
        case LayerKind::Creak: {
            float next = 0;
            for (size_t i = 0; i < n; ++i) {
                const float t = static_cast<float>(i) / sr;
                if (t >= next) {
                    // Each click is one sample with a random sign and a height between 2 and 4;
                    // the filters then shape it.
                    out[i] = (0.5f + 0.5f * rng.Uniform()) * (rng.Uniform() < 0.5f ? -1.0f : 1.0f) * 4;
                    const float rate = l.rate * std::pow(l.rateTo / l.rate, t / noteLen) * pitch;
                    // The gap is at least one sample, because full roughness could otherwise
                    // shrink it to nothing. At 10 clicks a second, a draw of -0.5 with roughness
                    // 0.5 turns 0.1 s into 0.075 s.
                    next = t + std::max(1 / rate * (1 + l.rateJitter * rng.Bipolar()), 1 / sr);
                }
            }
            break;
        }
        case LayerKind::Grains: {
            Noise noise(l.color, rng);
            // Grains start at random moments with exponential gaps averaging 1 / density: 50 a
            // second gives 0.02 s. Taking 1 - Uniform() keeps a draw of 0 away from log(0).
            float t = -std::log(1 - rng.Uniform()) / l.density;
            while (t < noteLen) {
                const float g = l.grainLength * (0.5f + rng.Uniform());
                const size_t s0 = static_cast<size_t>(t * sr);
                const size_t len = static_cast<size_t>(g * sr) + 1;
                const float amp = 0.4f + 0.6f * rng.Uniform();
                // Picks evenly by pitch, not by hertz: between 200 and 800 Hz a draw of 0.5 gives
                // 400.
                const float f0 = l.freqLow * std::pow(l.freqHigh / l.freqLow, rng.Uniform()) * pitch;
                float phase = 0;
                for (size_t k = 0; k < len && s0 + k < n; ++k) {
                    const float x = static_cast<float>(k) / sr;
                    // A 1 ms rise avoids a click at the start, and the decay reaches e^-5, under
                    // 1% of full level, where the grain is cut.
                    const float e = std::min(x / 0.001f, 1.0f) * std::exp(-5 * x / g);
                    float v;
                    if ((l.source == GrainSource::Tone)) {
                        const float f = f0 * std::pow(l.chirp, x / g);
                        v = std::sin(kTwoPi * phase);
                        phase += f / sr;
                        phase -= std::floor(phase);
                    } else {
                        v = noise.Next();
                    }
                    out[s0 + k] += v * e * amp;
                }
                t += -std::log(1 - rng.Uniform()) / l.density;
            }
            break;
        }
    }
}

// Renders the note at its full length even if it runs past the buffer, and cuts it while mixing,
// so its bend and envelope do not depend on where the clip ends. noteStart must not be negative,
// as it becomes an unsigned index.
void RenderNote(const Layer& l, std::vector<float>& buf, float noteStart, float noteLen, float pitch,
                float noteGain, float sr, Rng& rng) {
    const size_t begin = static_cast<size_t>(std::lround(noteStart * sr));
    if (begin >= buf.size() || noteLen <= 0) return;
    std::vector<float> x(static_cast<size_t>(std::ceil(noteLen * sr)), 0.0f);
    Generate(l, x, pitch, noteLen, sr, rng);
    for (const Filter& f : l.filters.values) ApplyFilter(f, x, noteStart, noteLen, sr);
    // Fades 3 ms at each end, at most half the note so the fades do not overlap. A one-sample note
    // gets 0, which skips both divisions below.
    const size_t declick = std::min<size_t>(static_cast<size_t>(0.003f * sr), x.size() / 2);
    for (size_t i = 0; i < x.size() && begin + i < buf.size(); ++i) {
        const float t = static_cast<float>(i) / sr;
        float g = l.gain * noteGain * l.env.At(t);
        // Tremolo runs on clip time, so repeated notes share one continuous swell, while the
        // envelope starts afresh with each note.
        if (l.tremolo.depth > 0)
            g *= 1 - l.tremolo.depth * (0.5f - 0.5f * std::cos(kTwoPi * l.tremolo.rate * (noteStart + t)));
        if (i < declick) g *= static_cast<float>(i) / declick;
        if (x.size() - i <= declick) g *= static_cast<float>(x.size() - i - 1) / declick;
        buf[begin + i] += x[i] * g;
    }
}

void RenderLayer(const Layer& l, std::vector<float>& buf, float clipEnd, float sr, Rng& rng) {
    if (l.repeat.every <= 0) {
        // clipEnd includes the loop tail, so a layer without a duration also sounds through the
        // part that is folded back. A start past the end gives a length of 0 or less, which
        // RenderNote skips.
        const float len = l.duration > 0 ? l.duration : clipEnd - l.start;
        RenderNote(l, buf, l.start, len, l.repeat.pitches.values.front(), l.repeat.gains.values.front(), sr,
                   rng);
        return;
    }
    const float until = l.repeat.until > 0 ? std::min(l.repeat.until, clipEnd) : clipEnd;
    const float len = l.duration > 0 ? l.duration : l.repeat.every;
    for (int k = 0; l.repeat.count == 0 || k < l.repeat.count; ++k) {
        const float at = l.start + static_cast<float>(k) * l.repeat.every;
        // Tests the time before jitter, so 'until' limits where repeats start and not how long
        // they ring.
        if (at >= until) break;
        const float shift = l.repeat.jitter * rng.Bipolar();
        const bool sounds = rng.Uniform() < l.repeat.chance;
        if (!sounds) continue;
        // Jitter may pull an early note before 0, hence the clamp. The lists are indexed by k,
        // which also counts skipped repeats: with pitches [1, 1.5], repeat 3 plays 1.5 whether or
        // not repeat 2 sounded.
        RenderNote(l, buf, std::max(0.0f, at + shift), len,
                   l.repeat.pitches.values[k % l.repeat.pitches.values.size()],
                   l.repeat.gains.values[k % l.repeat.gains.values.size()], sr, rng);
    }
}

}  // namespace

// Holds the first gain before the first point and the last one after the last; no points means
// full gain. With (0, 0), (0.1, 1), (0.5, 0), time 0.3 is halfway down the second slope and gives
// 0.5.
float Envelope::At(float t) const {
    if (points.empty()) return 1;
    if (t <= points.front().first) return points.front().second;
    for (size_t i = 1; i < points.size(); ++i) {
        const auto& [t1, g1] = points[i];
        if (t <= t1) {
            const auto& [t0, g0] = points[i - 1];
            return t1 > t0 ? g0 + (g1 - g0) * (t - t0) / (t1 - t0) : g1;
        }
    }
    return points.back().second;
}

std::vector<float> Render(const ClipRecipe& rc, int sampleRate) {
    const float sr = static_cast<float>(sampleRate);
    const size_t n = static_cast<size_t>(std::lround(rc.length * sr));
    // The tail is extra sound past the end, at most half the clip: a 2 s loop with a 3 s crossfade
    // gets 1 s.
    const size_t tail =
        rc.loop ? static_cast<size_t>(std::lround(std::min(rc.crossfade, rc.length / 2) * sr)) : 0;
    std::vector<float> buf(n + tail, 0.0f);
    const float end = static_cast<float>(buf.size()) / sr;
    const uint64_t seed = Hash(rc.name);
    for (size_t i = 0; i < rc.layers.size(); ++i) {
        // Each layer has its own generator, seeded from the clip's name and the layer's position,
        // so editing one layer leaves the random draws of the others alone. Reordering layers
        // changes them.
        Rng rng(seed + 0x632BE59BD9B4E019ull * (i + 1));
        RenderLayer(rc.layers[i], buf, end, sr, rng);
    }
    // Brown noise and lopsided creaks drift; a DC offset would thump when the clip starts and stops.
    float prevX = 0, prevY = 0;
    // A one-pole high-pass at about 15 Hz; at 44100 Hz r is about 0.998.
    const float r = 1 - kTwoPi * 15 / sr;
    for (float& v : buf) {
        const float y = v - prevX + r * prevY;
        prevX = v;
        prevY = y;
        v = y;
    }
    if (rc.echo.delay > 0) {
        const size_t d = std::max<size_t>(1, static_cast<size_t>(rc.echo.delay * sr));
        std::vector<float> wet(buf.size(), 0.0f);
        // Reads the dry sound and earlier echoes, and is mixed in by a separate loop so the output
        // does not feed itself. With a 0.25 s delay and feedback 0.5, echoes come at 0.25 s at
        // half and 0.5 s at a quarter, before mix. The delay of at least one sample keeps wet[i -
        // d] already computed.
        for (size_t i = d; i < buf.size(); ++i) wet[i] = (buf[i - d] + wet[i - d]) * rc.echo.feedback;
        for (size_t i = 0; i < buf.size(); ++i) buf[i] += wet[i] * rc.echo.mix;
    }
    if (tail > 0) {
        // The rendered tail continues past the end; folding it over the head makes the seam continuous.
        // Alike ends (a repeating rhythm) add in amplitude, unrelated ones (noise) in power: the fade is
        // normalised for the measured likeness so the join neither swells nor dips.
        double hh = 0, tt = 0, ht = 0;
        for (size_t i = 0; i < tail; ++i) {
            hh += static_cast<double>(buf[i]) * buf[i];
            tt += static_cast<double>(buf[n + i]) * buf[n + i];
            ht += static_cast<double>(buf[i]) * buf[n + i];
        }
        // Opposed ends count as unrelated: a negative likeness would drive the normaliser below
        // too high. At the middle of the fade, likeness 1 gives a factor of 1 and likeness 0 about
        // 1.41.
        const float rho =
            hh > 0 && tt > 0 ? std::clamp(static_cast<float>(ht / std::sqrt(hh * tt)), 0.0f, 1.0f) : 0;
        for (size_t i = 0; i < tail; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(tail), b = 1 - a;
            const float norm = 1 / std::sqrt(a * a + b * b + 2 * rho * a * b);
            // At i = 0 this is exactly buf[n], the sample that follows the clip's last one, so
            // playback runs on smoothly when it wraps.
            buf[i] = (buf[i] * a + buf[n + i] * b) * norm;
        }
        buf.resize(n);
    } else {
        // Without a tail the last 5 ms fall to 0, so the clip does not end on a step.
        const size_t fade = std::min<size_t>(static_cast<size_t>(0.005f * sr), n);
        for (size_t i = 0; i < fade; ++i) buf[n - 1 - i] *= static_cast<float>(i) / fade;
    }
    // Clips are matched on their loudest 50 ms rather than their single highest sample, so a creak
    // full of sharp clicks is as loud as a smooth drone; a soft ceiling then rounds off what pokes out.
    for (float& v : buf)
        if (!std::isfinite(v)) v = 0;
    const size_t win = std::max<size_t>(1, static_cast<size_t>(0.05f * sr));
    // A running sum over the window: the new square comes in and the one leaving goes out. One NaN
    // would stay in it for good, which is why non-finite samples are zeroed first.
    double energy = 0, loudest = 0;
    for (size_t i = 0; i < buf.size(); ++i) {
        energy += static_cast<double>(buf[i]) * buf[i];
        if (i >= win) energy -= static_cast<double>(buf[i - win]) * buf[i - win];
        loudest = std::max(loudest, energy / static_cast<double>(std::min(i + 1, win)));
    }
    // A silent clip has no level to match, and the gain would divide by zero.
    if (loudest <= 0) return buf;
    const float gain = rc.loudness / static_cast<float>(std::sqrt(loudest));
    // Up to 60% of the peak the sound passes unchanged; above, tanh bends it towards the peak
    // without passing it. With peak 1, a sample of 1.0 becomes about 0.90.
    const float knee = 0.6f * rc.peak, room = rc.peak - knee;
    for (float& v : buf) {
        const float y = v * gain, a = std::fabs(y);
        v = a <= knee ? y : std::copysign(knee + room * std::tanh((a - knee) / room), y);
    }
    return buf;
}

}  // namespace eng::synth
