/*
 * Turns JSON sound recipes into sample buffers in two steps. ParseRecipe checks a clip's JSON
 * through a Reader, which keeps the first error, and fills a ClipRecipe with its layers. Render
 * then adds each layer's notes into one shared buffer, where a note is generated, filtered and
 * shaped by gains before it is mixed in. DC removal, echo, loop fold or end fade, and level
 * matching follow on the whole buffer, in that order. Random draws come from a generator seeded by
 * clip name and layer position, so a recipe repeats the same draws each time it is rendered.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

namespace eng::synth {

using nlohmann::json;

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Our own generator: the standard distributions differ between library versions, and a clip must
// sound the same on every build.
class Rng {
public:
    // The state just steps by a constant and the mixing happens on the way out, so seeds that lie
    // close together still give unrelated sequences.
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1. The
    // grain gaps rely on this: they take log(1 - Uniform()), which would be infinite at 1.
    float Uniform() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
    float Bipolar() { return Uniform() * 2 - 1; }

private:
    uint64_t s_;
};

// Turns a clip's name into its seed, so renaming a clip changes its noise. The bytes are read as
// unsigned, because a plain char is signed on some platforms and would hash accented names
// differently there.
uint64_t Hash(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// ---------------------------------------------------------------------------------------------------
// Reading recipes: every key is checked, so a typo is an error instead of a silently missing sound.

struct Reader {
    std::string where;
    std::string error;

    // Only the first failure is kept, as later ones may just follow from it. Returning false lets
    // a caller write `return Fail(...)`; callers that ignore the result read on and test `error`
    // at the end.
    bool Fail(const std::string& m) {
        if (error.empty()) error = where + m;
        return false;
    }
    bool Keys(const json& j, std::initializer_list<const char*> allowed) {
        if (!j.is_object()) return Fail("expected an object, got " + j.dump());
        const std::set<std::string> ok(allowed.begin(), allowed.end());
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!ok.count(it.key())) return Fail("unknown field '" + it.key() + "'");
        return true;
    }
    // A missing key counts as success and leaves `out` alone, so the default already in the struct
    // stands. The other readers below treat a missing key the same way.
    bool Number(const json& j, const char* key, float& out, float lo, float hi) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number()) return Fail(std::string("'") + key + "' must be a number, got " + it->dump());
        const float v = it->get<float>();
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(v >= lo && v <= hi))
            return Fail(std::string("'") + key + "' must be within [" + Fmt(lo) + ", " + Fmt(hi) + "], got " +
                        it->dump());
        out = v;
        return true;
    }
    bool Int(const json& j, const char* key, int& out, int lo, int hi) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        // A value written as 3.0 is a float to the JSON library and is refused here, even though
        // it is whole.
        if (!it->is_number_integer() || it->get<long>() < lo || it->get<long>() > hi)
            return Fail(std::string("'") + key + "' must be an integer within [" + std::to_string(lo) + ", " +
                        std::to_string(hi) + "], got " + it->dump());
        out = it->get<int>();
        return true;
    }
    bool Bool(const json& j, const char* key, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return Fail(std::string("'") + key + "' must be true or false");
        out = it->get<bool>();
        return true;
    }
    // Accepts one number as a list of one. `out` is replaced only after all values pass, and an
    // empty list is an error, because RenderLayer calls front() on pitches and gains and indexes
    // them modulo their size.
    bool Numbers(const json& j, const char* key, std::vector<float>& out, float lo, float hi) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        std::vector<float> v;
        if (it->is_number())
            v.push_back(it->get<float>());
        else if (it->is_array() && !it->empty())
            for (auto& e : *it) {
                if (!e.is_number()) return Fail(std::string("'") + key + "' must hold numbers");
                v.push_back(e.get<float>());
            }
        else
            return Fail(std::string("'") + key + "' must be a number or a non-empty list of numbers");
        for (float f : v)
            if (!(f >= lo && f <= hi))
                return Fail(std::string("'") + key + "' values must be within [" + Fmt(lo) + ", " + Fmt(hi) +
                            "]");
        out = std::move(v);
        return true;
    }
    // Gathers the names while it searches, so a failed match can list them all. A value that is
    // not a string matches none of them and ends in the same error.
    template <class E>
    bool Choice(const json& j, const char* key, E& out,
                std::initializer_list<std::pair<const char*, E>> names) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        std::string list;
        for (auto& [n, e] : names) {
            if (it->is_string() && it->get<std::string>() == n) {
                out = e;
                return true;
            }
            list += (list.empty() ? "" : ", ") + std::string(n);
        }
        return Fail(std::string("'") + key + "' must be one of " + list + ", got " + it->dump());
    }
    static std::string Fmt(float v) {
        std::string s = std::to_string(v);
        // std::to_string writes six decimals: "0.100000" is cut to "0.1", while "600.000000"
        // becomes "600." and then loses its dot.
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
};

// Range errors do not stop the reading; they stay in the reader and decide the result on the last
// line. Optional fields that are missing keep the Filter's defaults.
bool ReadFilter(Reader& r, const json& j, Filter& f) {
    if (!r.Keys(j, {"type", "freq", "to", "q", "wobble"})) return false;
    if (!j.contains("type") || !j.contains("freq")) return r.Fail("a filter needs 'type' and 'freq'");
    r.Choice(j, "type", f.kind,
             {{"lowpass", FilterKind::Lowpass},
              {"highpass", FilterKind::Highpass},
              {"bandpass", FilterKind::Bandpass}});
    r.Number(j, "freq", f.freq, 10, 20000);
    // A given 'to' is at least 10, which leaves zero and below to mean "no glide" in ApplyFilter.
    r.Number(j, "to", f.to, 10, 20000);
    r.Number(j, "q", f.q, 0.1f, 60);
    if (auto w = j.find("wobble"); w != j.end()) {
        if (!r.Keys(*w, {"rate", "depth"})) return false;
        r.Number(*w, "rate", f.wobbleRate, 0, 50);
        // Depth is in octaves: at 1 the frequency swings at most between half and double its
        // value.
        r.Number(*w, "depth", f.wobbleDepth, 0, 4);
    }
    return r.error.empty();
}

bool ReadLayer(Reader& r, const json& j, Layer& l) {
    if (!j.is_object() || !j.contains("type")) return r.Fail("a layer needs a 'type'");
    r.Choice(j, "type", l.kind,
             {{"noise", LayerKind::Noise},
              {"tone", LayerKind::Tone},
              {"creak", LayerKind::Creak},
              {"grains", LayerKind::Grains}});
    // Must stop here on a bad type: `kind` would still hold its default, and the fields would be
    // checked against the wrong list.
    if (!r.error.empty()) return false;
    // Each kind has its own list of fields, so one that belongs to another kind, such as 'wave' on
    // a noise layer, is an error instead of being ignored.
    switch (l.kind) {
        case LayerKind::Noise:
            r.Keys(j, {"type", "start", "duration", "gain", "env", "filter", "tremolo", "repeat", "color"});
            break;
        case LayerKind::Tone:
            r.Keys(j, {"type", "start", "duration", "gain", "env", "filter", "tremolo", "repeat", "wave",
                       "freq", "to", "bend", "vibrato", "detune"});
            break;
        case LayerKind::Creak:
            r.Keys(j, {"type", "start", "duration", "gain", "env", "filter", "tremolo", "repeat", "rate",
                       "roughness"});
            break;
        case LayerKind::Grains:
            r.Keys(j, {"type", "start", "duration", "gain", "env", "filter", "tremolo", "repeat", "density",
                       "grain", "source", "color", "freq", "chirp"});
            break;
    }
    if (!r.error.empty()) return false;
    r.Number(j, "start", l.start, 0, 600);
    r.Number(j, "duration", l.duration, 0.001f, 600);
    r.Number(j, "gain", l.gain, 0, 10);
    if (auto e = j.find("env"); e != j.end()) {
        if (!e->is_array() || e->empty()) return r.Fail("'env' must be a list of [seconds, gain] points");
        float last = -1;
        for (auto& p : *e) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                return r.Fail("'env' must be a list of [seconds, gain] points");
            const float t = p[0].get<float>(), g = p[1].get<float>();
            // Equal times pass, which allows a step: with points (1, 1) and (1, 0) the gain is 1
            // up to one second and 0 right after it.
            if (t < last || t < 0 || !(g >= 0 && g <= 10))
                return r.Fail("'env' times must rise from 0 and gains lie within [0, 10]");
            last = t;
            l.env.points.emplace_back(t, g);
        }
    }
    if (auto f = j.find("filter"); f != j.end()) {
        // A list of filters runs in series, in the order written.
        if (f->is_array()) {
            for (auto& e : *f) {
                Filter flt;
                if (!ReadFilter(r, e, flt)) return false;
                l.filters.push_back(flt);
            }
        } else {
            Filter flt;
            if (!ReadFilter(r, *f, flt)) return false;
            l.filters.push_back(flt);
        }
    }
    if (auto t = j.find("tremolo"); t != j.end()) {
        if (!r.Keys(*t, {"rate", "depth"})) return false;
        r.Number(*t, "rate", l.tremoloRate, 0, 200);
        r.Number(*t, "depth", l.tremoloDepth, 0, 1);
    }
    if (auto rp = j.find("repeat"); rp != j.end()) {
        if (!r.Keys(*rp, {"every", "count", "until", "jitter", "chance", "pitches", "gains"})) return false;
        if (!rp->contains("every")) return r.Fail("'repeat' needs 'every'");
        // A positive `every` is what makes RenderLayer repeat the layer. The lower bound keeps the
        // start times moving on, so a repeat without a count still reaches its end.
        r.Number(*rp, "every", l.every, 0.005f, 600);
        r.Int(*rp, "count", l.count, 0, 100000);
        r.Number(*rp, "until", l.until, 0, 600);
        r.Number(*rp, "jitter", l.jitter, 0, 10);
        r.Number(*rp, "chance", l.chance, 0, 1);
        r.Numbers(*rp, "pitches", l.pitches, 0.01f, 100);
        r.Numbers(*rp, "gains", l.gains, 0, 10);
    }
    switch (l.kind) {
        case LayerKind::Noise:
            r.Choice(
                j, "color", l.color,
                {{"white", NoiseColor::White}, {"pink", NoiseColor::Pink}, {"brown", NoiseColor::Brown}});
            break;
        case LayerKind::Tone:
            r.Choice(j, "wave", l.wave,
                     {{"sine", Wave::Sine},
                      {"triangle", Wave::Triangle},
                      {"square", Wave::Square},
                      {"saw", Wave::Saw}});
            if (!j.contains("freq")) return r.Fail("a tone needs 'freq'");
            r.Numbers(j, "freq", l.freqs, 1, 20000);
            r.Number(j, "bend", l.bend, 0.01f, 100);
            if (auto to = j.find("to"); to != j.end()) {
                if (l.freqs.size() != 1) return r.Fail("'to' needs a single 'freq'; use 'bend' for a chord");
                float t = 0;
                // Leaves at once on a bad value, so the bend is not worked out from the
                // placeholder 0.
                if (!r.Number(j, "to", t, 1, 20000)) return false;
                // The target becomes a ratio, so it also follows the note's pitch: 'freq' 200 with
                // 'to' 100 gives a bend of 0.5, an octave down over the note. It replaces any
                // 'bend' read above.
                l.bend = t / l.freqs[0];
            }
            if (auto v = j.find("vibrato"); v != j.end()) {
                if (!r.Keys(*v, {"rate", "depth"})) return false;
                r.Number(*v, "rate", l.vibratoRate, 0, 100);
                // Depth is in semitones each way, as Generate divides it by 12 before exp2.
                r.Number(*v, "depth", l.vibratoDepth, 0, 24);
            }
            r.Number(j, "detune", l.detune, 0, 200);
            break;
        case LayerKind::Creak: {
            std::vector<float> rate{30};
            r.Numbers(j, "rate", rate, 0.5f, 4000);
            if (rate.size() > 2) return r.Fail("'rate' is one rate or [from, to]");
            // With a single rate, front and back are the same element, so the rate stays constant
            // through the note.
            l.rate = rate.front();
            l.rateTo = rate.back();
            r.Number(j, "roughness", l.rateJitter, 0, 1);
            break;
        }
        case LayerKind::Grains: {
            r.Number(j, "density", l.density, 0.01f, 5000);
            r.Number(j, "grain", l.grainLength, 0.001f, 2);
            r.Choice(j, "source", l.toneGrains, {{"noise", false}, {"tone", true}});
            r.Choice(
                j, "color", l.color,
                {{"white", NoiseColor::White}, {"pink", NoiseColor::Pink}, {"brown", NoiseColor::Brown}});
            // Starts from the layer's defaults, so a missing 'freq' keeps them. One number sets
            // both ends, and a reversed pair is put in order below.
            std::vector<float> f{l.freqLow, l.freqHigh};
            r.Numbers(j, "freq", f, 1, 20000);
            if (f.size() > 2) return r.Fail("'freq' of grains is one frequency or [low, high]");
            l.freqLow = std::min(f.front(), f.back());
            l.freqHigh = std::max(f.front(), f.back());
            r.Number(j, "chirp", l.chirp, 0.01f, 100);
            break;
        }
    }
    return r.error.empty();
}

// ---------------------------------------------------------------------------------------------------
// Rendering

class Noise {
public:
    // Holds a reference to the caller's generator, which must outlive it. Noise samples therefore
    // use up draws from the same sequence as grain gaps and jitter, and adding or moving a draw
    // changes what follows in the layer.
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
                // A leaky running sum: the division pulls the value back towards zero, which keeps
                // it within [-1, 1] for input in that range instead of letting it wander off.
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

// Smooths the saw's and square's jumps so the upper harmonics do not fold back into the audible range.
float PolyBlep(float t, float dt) {
    // `t` is the phase in [0, 1) and `dt` the phase step per sample; only the samples within one
    // step of the jump are corrected. At t = 0 the result is -1, so the saw gives 2 * 0 - 1 + 1 =
    // 0, the middle of its jump from 1 to -1.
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
        // A square jumps twice per cycle, up at phase 0 and down at 0.5, so the second correction
        // is taken half a cycle later and subtracted.
        case Wave::Square: {
            float v = phase < 0.5f ? 1.0f : -1.0f;
            v += PolyBlep(phase, dt);
            v -= PolyBlep(std::fmod(phase + 0.5f, 1.0f), dt);
            return v;
        }
    }
    return 0;
}

class Biquad {
public:
    // Changes the coefficients but not the running state, so ApplyFilter can move the frequency in
    // the middle of a note without restarting the filter.
    void Set(FilterKind k, float freq, float q, float sr) {
        // Keeps the frequency below half the sample rate, where sin(w0) would reach zero and then
        // turn negative, making the filter unstable. At 44100 Hz a 20000 Hz filter is held at
        // 19845.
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
            // Bandpass, with a gain of 1 at its centre: a higher q narrows the band, so less of a
            // noise source gets through.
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
        // The state feeds back into each later sample, so one NaN or infinity would spoil the rest
        // of the note. Clearing it lets the filter recover.
        if (!std::isfinite(y)) {
            z1_ = z2_ = 0;
            return 0;
        }
        return y;
    }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

void ApplyFilter(const Filter& f, std::vector<float>& x, float noteStart, float noteLen, float sr) {
    Biquad bq;
    const float glide = f.to > 0 ? f.to / f.freq : 1;
    for (size_t i = 0; i < x.size(); ++i) {
        // Coefficients cost several trigonometric calls, so they are renewed every 16 samples.
        // Index 0 is included, so they are set before the first Run.
        if (i % 16 == 0) {
            const float t = static_cast<float>(i) / sr;
            // The glide is even in pitch, not in hertz: from 400 to 1600 the ratio is 4, and
            // halfway through the note the frequency is 400 * 2 = 800.
            float freq = f.freq * std::pow(glide, std::min(t / noteLen, 1.0f));
            if (f.wobbleDepth > 0) {
                // Two unrelated sines, so a wind bed never audibly repeats its gusts.
                const float ta = noteStart + t;
                const float w = 0.6f * std::sin(kTwoPi * f.wobbleRate * ta) +
                                0.4f * std::sin(kTwoPi * f.wobbleRate * 2.37f * ta + 1.3f);
                freq *= std::exp2(f.wobbleDepth * w);
            }
            bq.Set(f.kind, freq, f.q, sr);
        }
        x[i] = bq.Run(x[i]);
    }
}

// Expects `out` to be zeroed, because tones and grains add to it and creaks write only their
// clicks. `pitch` scales tone frequencies, the creak rate and the frequency of tone grains; noise
// ignores it.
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
                // Splits each frequency into a pair that lies `detune` cents apart: 10 puts one 5
                // cents above and the other 5 below.
                if (l.detune > 0) {
                    freqs.push_back(f * std::exp2(l.detune / 2400));
                    freqs.push_back(f * std::exp2(-l.detune / 2400));
                } else {
                    freqs.push_back(f);
                }
            }
            // Oscillators at different frequencies add in power, so dividing by the root of their
            // number keeps a chord about as strong as a single tone. Three detuned frequencies
            // make six oscillators, each at about 0.41.
            const float norm = 1.0f / std::sqrt(static_cast<float>(freqs.size()));
            for (float f0 : freqs) {
                // Several oscillators start at random phases so their peaks do not line up at the
                // start; a lone one starts at 0 and takes no draw.
                float phase = l.detune > 0 || freqs.size() > 1 ? rng.Uniform() : 0;
                for (size_t i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) / sr;
                    float f = l.bend == 1 ? f0 * pitch : f0 * pitch * std::pow(l.bend, t / noteLen);
                    if (l.vibratoDepth > 0)
                        f *= std::exp2(l.vibratoDepth / 12 * std::sin(kTwoPi * l.vibratoRate * t));
                    // Bend, vibrato and pitch together can push the frequency past half the sample
                    // rate. The cap holds the step at half a cycle, so the two correction ranges
                    // in PolyBlep do not overlap.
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
                    // A creak is a train of single-sample clicks of either sign, between 2 and 4
                    // in size. They are large because so few samples carry sound; Render sets the
                    // final level.
                    out[i] = (0.5f + 0.5f * rng.Uniform()) * (rng.Uniform() < 0.5f ? -1.0f : 1.0f) * 4;
                    const float rate = l.rate * std::pow(l.rateTo / l.rate, t / noteLen) * pitch;
                    // A rate of 100 with roughness 0.5 gives gaps from 5 to 15 ms. Full roughness
                    // can shrink a gap to nothing, so it is held to at least one sample.
                    next = t + std::max(1 / rate * (1 + l.rateJitter * rng.Bipolar()), 1 / sr);
                }
            }
            break;
        }
        case LayerKind::Grains: {
            Noise noise(l.color, rng);
            // Exponential gaps scatter the grains independently of each other, with `density` of
            // them per second on average: 20 means a mean gap of 50 ms, though grains may bunch up
            // and overlap.
            float t = -std::log(1 - rng.Uniform()) / l.density;
            while (t < noteLen) {
                const float g = l.grainLength * (0.5f + rng.Uniform());
                const size_t s0 = static_cast<size_t>(t * sr);
                const size_t len = static_cast<size_t>(g * sr) + 1;
                const float amp = 0.4f + 0.6f * rng.Uniform();
                // Drawn evenly in pitch: between 200 and 800 a draw of 0.5 gives 400, not 500.
                const float f0 = l.freqLow * std::pow(l.freqHigh / l.freqLow, rng.Uniform()) * pitch;
                float phase = 0;
                for (size_t k = 0; k < len && s0 + k < n; ++k) {
                    const float x = static_cast<float>(k) / sr;
                    // Rises over 1 ms to avoid a click, then decays to e^-5, under 1% of its
                    // level, by the grain's end, where it can be cut off unheard.
                    const float e = std::min(x / 0.001f, 1.0f) * std::exp(-5 * x / g);
                    float v;
                    if (l.toneGrains) {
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

// Works in a buffer of its own so the filters touch this note alone, then adds the result to the
// clip. Gain, envelope and tremolo come after the filters, so they shape the filters' ringing too.
void RenderNote(const Layer& l, std::vector<float>& buf, float noteStart, float noteLen, float pitch,
                float noteGain, float sr, Rng& rng) {
    const size_t begin = static_cast<size_t>(std::lround(noteStart * sr));
    // A layer that starts after the clip's end and has no duration arrives here with a negative
    // length; it must leave before that is turned into a buffer size.
    if (begin >= buf.size() || noteLen <= 0) return;
    std::vector<float> x(static_cast<size_t>(std::ceil(noteLen * sr)), 0.0f);
    Generate(l, x, pitch, noteLen, sr, rng);
    for (const Filter& f : l.filters) ApplyFilter(f, x, noteStart, noteLen, sr);
    // Ramps of 3 ms at both ends, 132 samples at 44100 Hz, hide the hard start and stop. Very
    // short notes use half their length so the ramps do not overlap; a one-sample note gets none,
    // which also avoids dividing by zero.
    const size_t declick = std::min<size_t>(static_cast<size_t>(0.003f * sr), x.size() / 2);
    for (size_t i = 0; i < x.size() && begin + i < buf.size(); ++i) {
        const float t = static_cast<float>(i) / sr;
        float g = l.gain * noteGain * l.env.At(t);
        if (l.tremoloDepth > 0)
            g *= 1 - l.tremoloDepth * (0.5f - 0.5f * std::cos(kTwoPi * l.tremoloRate * (noteStart + t)));
        if (i < declick) g *= static_cast<float>(i) / declick;
        if (x.size() - i <= declick) g *= static_cast<float>(x.size() - i - 1) / declick;
        buf[begin + i] += x[i] * g;
    }
}

void RenderLayer(const Layer& l, std::vector<float>& buf, float clipEnd, float sr, Rng& rng) {
    if (l.every <= 0) {
        // `clipEnd` includes the crossfade tail of a loop, so a layer without a duration keeps
        // sounding through the part that is folded over the head.
        const float len = l.duration > 0 ? l.duration : clipEnd - l.start;
        RenderNote(l, buf, l.start, len, l.pitches.front(), l.gains.front(), sr, rng);
        return;
    }
    const float until = l.until > 0 ? std::min(l.until, clipEnd) : clipEnd;
    // Without a duration a repeated note lasts until the next one is due.
    const float len = l.duration > 0 ? l.duration : l.every;
    for (int k = 0; l.count == 0 || k < l.count; ++k) {
        // Multiplied from the start rather than summed, so rounding errors do not build up. With
        // start 0, every 0.5 and until 2, notes fall at 0, 0.5, 1 and 1.5; the one at 2 is left
        // out.
        const float at = l.start + static_cast<float>(k) * l.every;
        if (at >= until) break;
        const float shift = l.jitter * rng.Bipolar();
        // Uniform stays below 1, so a chance of 1 sounds every time and a chance of 0 not at all.
        const bool sounds = rng.Uniform() < l.chance;
        if (!sounds) continue;
        // Skipped repeats still advance `k`, so the patterns keep their place in the rhythm. The
        // lists cycle separately: three pitches with two gains repeat after six notes. Jitter can
        // move an early note before zero, where the sample index would wrap, hence the max.
        RenderNote(l, buf, std::max(0.0f, at + shift), len, l.pitches[k % l.pitches.size()],
                   l.gains[k % l.gains.size()], sr, rng);
    }
}

}  // namespace

// Straight lines between the points, with the first and last gain held outside them; no points
// means a constant 1. With (0, 0) and (0.1, 1) the gain at 0.05 is 0.5. It relies on the times
// being in order, which ReadLayer checks.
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

// Returns an empty string on success, otherwise the message. `out` is reset first, so a reused
// recipe keeps no old layers, but after an error it may be partly filled.
std::string ParseRecipe(const std::string& name, const json& j, ClipRecipe& out) {
    Reader r;
    r.where = "clip '" + name + "': ";
    out = ClipRecipe{};
    out.name = name;
    if (!r.Keys(j, {"length", "loop", "crossfade", "peak", "loudness", "echo", "layers"})) return r.error;
    if (!j.contains("length")) return r.Fail("needs a 'length' in seconds"), r.error;
    r.Number(j, "length", out.length, 0.01f, 600);
    r.Bool(j, "loop", out.loop);
    r.Number(j, "crossfade", out.crossfade, 0, 30);
    r.Number(j, "peak", out.peak, 0.01f, 1);
    r.Number(j, "loudness", out.loudness, 0.01f, 1);
    if (auto e = j.find("echo"); e != j.end()) {
        if (!r.Keys(*e, {"delay", "feedback", "mix"})) return r.error;
        r.Number(*e, "delay", out.echo.delay, 0.001f, 5);
        r.Number(*e, "feedback", out.echo.feedback, 0, 0.95f);
        r.Number(*e, "mix", out.echo.mix, 0, 1);
    }
    if (!r.error.empty()) return r.error;
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty())
        return r.Fail("needs a list of 'layers'"), r.error;
    for (size_t i = 0; i < layers->size(); ++i) {
        // Each layer gets a fresh reader whose messages name the clip and the layer, counted from
        // 1.
        Reader lr;
        lr.where = r.where + "layer " + std::to_string(i + 1) + ": ";
        Layer l;
        if (!ReadLayer(lr, (*layers)[i], l)) return lr.error;
        out.layers.push_back(std::move(l));
    }
    return {};
}

std::vector<float> Render(const ClipRecipe& rc, int sampleRate) {
    const float sr = static_cast<float>(sampleRate);
    const size_t n = static_cast<size_t>(std::lround(rc.length * sr));
    // Only loops render extra sound past their end. The crossfade is limited to half the length: a
    // 10 s loop with a 2 s crossfade renders 12 s and returns 10.
    const size_t tail =
        rc.loop ? static_cast<size_t>(std::lround(std::min(rc.crossfade, rc.length / 2) * sr)) : 0;
    std::vector<float> buf(n + tail, 0.0f);
    const float end = static_cast<float>(buf.size()) / sr;
    const uint64_t seed = Hash(rc.name);
    for (size_t i = 0; i < rc.layers.size(); ++i) {
        // Each layer has its own sequence, so editing one leaves the noise of the others as it
        // was. The seed depends on the position in the list, so reordering layers does change
        // them.
        Rng rng(seed + 0x632BE59BD9B4E019ull * (i + 1));
        RenderLayer(rc.layers[i], buf, end, sr, rng);
    }
    // Brown noise and lopsided creaks drift; a DC offset would thump when the clip starts and stops.
    float prevX = 0, prevY = 0;
    // Sets a gentle high-pass at about 15 Hz. It runs through head and tail in one pass, before
    // the fold, so its state carries across the point where the loop will wrap.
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
        // The echo feeds on itself: with feedback 0.5 and mix 1 the repeats come at 0.5, 0.25,
        // 0.125 and so on. The delay is at least one sample, so only finished values are read.
        // Done before the fold, so echoes in a loop's tail land on its head.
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
        // Negative likeness is held at 0: for opposite ends the sum under the root below would be
        // 0.25 + 0.25 - 0.5 = 0 halfway, and the gain infinite.
        const float rho =
            hh > 0 && tt > 0 ? std::clamp(static_cast<float>(ht / std::sqrt(hh * tt)), 0.0f, 1.0f) : 0;
        for (size_t i = 0; i < tail; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(tail), b = 1 - a;
            // Identical ends give 1 throughout, a plain linear fade; unrelated ones are raised by
            // about 1.41 halfway.
            const float norm = 1 / std::sqrt(a * a + b * b + 2 * rho * a * b);
            // At i = 0 only the tail counts, so the first sample becomes buf[n], the one that
            // followed buf[n - 1] when rendered. That is what makes the wrap continuous.
            buf[i] = (buf[i] * a + buf[n + i] * b) * norm;
        }
        buf.resize(n);
    } else {
        // A clip that does not loop fades out over its last 5 ms and ends on exactly 0, which also
        // covers echoes cut off by the end.
        const size_t fade = std::min<size_t>(static_cast<size_t>(0.005f * sr), n);
        for (size_t i = 0; i < fade; ++i) buf[n - 1 - i] *= static_cast<float>(i) / fade;
    }
    // Clips are matched on their loudest 50 ms rather than their single highest sample, so a creak
    // full of sharp clicks is as loud as a smooth drone; a soft ceiling then rounds off what pokes out.
    for (float& v : buf)
        if (!std::isfinite(v)) v = 0;
    const size_t win = std::max<size_t>(1, static_cast<size_t>(0.05f * sr));
    double energy = 0, loudest = 0;
    for (size_t i = 0; i < buf.size(); ++i) {
        // A running sum of squares: the newest sample enters and the one leaving the window is
        // taken out, so the cost does not grow with the window. Until the window is full the mean
        // is over the samples so far, so clips shorter than 50 ms are measured too.
        energy += static_cast<double>(buf[i]) * buf[i];
        if (i >= win) energy -= static_cast<double>(buf[i - win]) * buf[i - win];
        loudest = std::max(loudest, energy / static_cast<double>(std::min(i + 1, win)));
    }
    // A silent clip is returned as it is, since the gain below would divide by zero.
    if (loudest <= 0) return buf;
    // `loudest` is a mean square, hence the root: a target of 0.2 for a measured level of 0.1
    // doubles the clip.
    const float gain = rc.loudness / static_cast<float>(std::sqrt(loudest));
    const float knee = 0.6f * rc.peak, room = rc.peak - knee;
    for (float& v : buf) {
        const float y = v * gain, a = std::fabs(y);
        // Below the knee samples pass unchanged; above it they bend towards `peak` without
        // exceeding it, and the curve leaves the knee at slope 1, so there is no corner. With peak
        // 0.5 the knee is 0.3 and the room 0.2, so 0.5 comes out as about 0.45.
        v = a <= knee ? y : std::copysign(knee + room * std::tanh((a - knee) / room), y);
    }
    return buf;
}

}  // namespace eng::synth
