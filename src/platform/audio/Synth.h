#pragma once
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Error.h"

/// Sound recipes (assets/audio/clips.json): {"sampleRate": 44100, "clips": {NAME: CLIP}}, read by the
/// described records below with the scene codecs.
///   CLIP   = {"length": s, "loop"?: bool, "crossfade"?: s, "loudness"?: 0..1, "peak"?: 0..1,
///             "echo"?: {"delay": s, "feedback", "mix"}, "layers": [LAYER...],
///             "caption"?: key, "captionEnd"?: key (string-table keys of the clip's captions)}
///   LAYER  = {"type": "noise"|"tone"|"creak"|"grains", "start"?: s, "duration"?: s (of one note),
///             "gain"?, "env"?: [[s, gain]...], "filter"?: FILTER or [FILTER...], "tremolo"?: {"rate",
///             "depth"}, "repeat"?: {"every": s, "count"?, "until"?: s, "jitter"?: s, "chance"?: 0..1,
///                         "pitches"?: [ratio...], "gains"?: [gain...]}, ...the type's own fields}
///     noise:  "color": "white"|"pink"|"brown"
///     tone:   "wave": "sine"|"triangle"|"square"|"saw", "freq": Hz or [Hz...], "to"?: Hz | "bend"?: ratio,
///             "vibrato"?: {"rate", "depth" (semitones)}, "detune"?: cents
///     creak:  "rate": clicks/s or [from, to], "roughness"?: 0..1 (give it a resonant bandpass filter)
///     grains: "density": grains/s, "grain": s, "source": "noise"|"tone", "color"?, "freq"?: [low, high],
///             "chirp"?: ratio over a grain
///   FILTER = {"type": "lowpass"|"highpass"|"bandpass", "freq": Hz, "to"?: Hz, "q"?, "wobble"?: {"rate",
///   "depth"}}
/// A loop is rendered `crossfade` seconds past its end and that tail is folded over its start, so a
/// one-off event inside the first `crossfade` seconds of a loop fades; repeat it or place it later.
namespace eng::synth {

/// Gain over time: [seconds, gain] points joined by straight lines; before the first point the first
/// gain holds, after the last the last gain holds. No points: a constant 1.
struct Envelope {
    std::vector<std::pair<float, float>> points;
    float At(float t) const;
};

enum class FilterKind { Lowpass, Highpass, Bandpass };

/// A slow, irregular sweep of a filter's cutoff.
struct Wobble {
    float rate = 0;   // Hz
    float depth = 0;  // octaves
    static void Describe(TypeInfo<Wobble>& t);
};

/// A resonant filter whose cutoff may glide (exponentially, over one note) and wobble.
struct Filter {
    FilterKind kind = FilterKind::Lowpass;
    float freq = 1000;
    float to = 0;  // 0: no glide
    float q = 0.707f;
    Wobble wobble;
    static void Describe(TypeInfo<Filter>& t);
    void Check(const nlohmann::json& data, LoadContext& c);
};

enum class LayerKind { Noise, Tone, Creak, Grains };
enum class NoiseColor { White, Pink, Brown };
enum class Wave { Sine, Triangle, Square, Saw };
enum class GrainSource { Noise, Tone };

struct Tremolo {
    float rate = 0, depth = 0;
    static void Describe(TypeInfo<Tremolo>& t);
};

struct Vibrato {
    float rate = 0, depth = 0;  // Hz, semitones
    static void Describe(TypeInfo<Vibrato>& t);
};

/// Notes: one at the layer's start, or one every `every` seconds until `until` (or `count` notes).
struct Repeat {
    float every = 0;
    int count = 0;
    float until = -1;
    float jitter = 0;  // seconds of random shift per note
    float chance = 1;  // probability that a note sounds
    OneOrMore<float> pitches{{1}};
    OneOrMore<float> gains{{1}};
    static void Describe(TypeInfo<Repeat>& t);
    void Check(const nlohmann::json& data, LoadContext& c);
};

/// One voice of a recipe: a generator, shaped by its envelope, filters and tremolo, played once or as a
/// series of notes.
struct Layer {
    LayerKind kind = LayerKind::Noise;
    float start = 0;
    float duration = -1;  // of one note; -1: to the end of the clip
    float gain = 1;
    Envelope env;
    OneOrMore<Filter> filters;
    Tremolo tremolo;
    Repeat repeat;

    // Noise, and the grains' noise source.
    NoiseColor color = NoiseColor::White;
    // Tone: one frequency or a chord; `bend` is the frequency ratio reached at the end of a note.
    Wave wave = Wave::Sine;
    std::vector<float> freqs{440};
    float bend = 1;
    Vibrato vibrato;
    float detune = 0;  // cents between the two oscillators of each note
    // Creak: a stick-slip click train whose rate glides from `rate` to `rateTo`.
    float rate = 30, rateTo = 30, rateJitter = 0.2f;
    // Grains: random short bursts, of noise or of a chirping tone.
    float density = 10, grainLength = 0.03f;
    GrainSource source = GrainSource::Noise;
    float freqLow = 200, freqHigh = 800, chirp = 1;

    // As written: "freq" is a tone's frequencies or the grains' range, "rate" a creak's rate or its glide,
    // "to" a tone's end frequency; Check turns them into the fields above.
    OneOrMore<float> freqGiven, rateGiven;
    float toGiven = 0;

    static void Describe(TypeInfo<Layer>& t);
    void Check(const nlohmann::json& data, LoadContext& c);
};

struct Echo {
    float delay = 0;  // 0: none
    float feedback = 0.4f;
    float mix = 0.3f;
    static void Describe(TypeInfo<Echo>& t);
};

/// How to make one clip: its exact length, whether it loops seamlessly, and its layers.
struct ClipRecipe {
    std::string name;
    float length = 1;
    bool loop = false;
    float crossfade = 0.5f;  // seconds blended across a loop's seam
    float loudness = 0.25f;  // RMS of the loudest 50 ms after normalising
    float peak = 0.9f;       // no sample goes beyond it
    Echo echo;
    std::vector<Layer> layers;
    // String-table keys of what a caption says while the clip sounds and as it ends; never synthesised.
    std::string caption, captionEnd;

    static void Describe(TypeInfo<ClipRecipe>& t);
    void Check(const nlohmann::json& data, LoadContext& c);
};

/// The recipes of a clip library file.
struct ClipLibraryFile {
    int sampleRate = 44100;
    std::map<std::string, ClipRecipe> clips;
    static void Describe(TypeInfo<ClipLibraryFile>& t);
    void Check(const nlohmann::json& data, LoadContext& c);
};

/// Reads one clip's recipe from JSON text (a test's or a tool's); the error names the line and the field.
Error ReadRecipe(const std::string& text, const std::string& name, ClipRecipe& out);

/// Renders a recipe to mono samples: round(length * sampleRate) of them, the loudest 50 ms at the
/// recipe's loudness and every sample within [-peak, peak],
/// the same every time. A looping clip joins its end to its start without a click.
std::vector<float> Render(const ClipRecipe& recipe, int sampleRate);

}  // namespace eng::synth

HE_ENUM_NAMES(eng::synth::FilterKind, "lowpass", "highpass", "bandpass");
HE_ENUM_NAMES(eng::synth::LayerKind, "noise", "tone", "creak", "grains");
HE_ENUM_NAMES(eng::synth::NoiseColor, "white", "pink", "brown");
HE_ENUM_NAMES(eng::synth::Wave, "sine", "triangle", "square", "saw");
HE_ENUM_NAMES(eng::synth::GrainSource, "noise", "tone");

namespace eng {

/// An envelope in data: [[seconds, gain], ...], its times rising from 0.
void ReadEnvelope(const json& j, void* envelope, LoadContext& c);
json WriteEnvelope(const void* envelope);
template <>
struct ValueOf<synth::Envelope> {
    static constexpr ValueType type{.kind = ValueKind::Custom, .dump = &WriteEnvelope, .read = &ReadEnvelope};
};

}  // namespace eng
