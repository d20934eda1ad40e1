// Reading sound recipes: the records' descriptions give every key, its kind and its range, so a typo is an
// error instead of a silently missing sound; each record's check adds what one key cannot say alone.
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/core/DataFile.h"

namespace eng {

// Casts the untyped pointer straight back, so it must point at a synth::Envelope. The old points
// are cleared once the value is known to be a non-empty list; a bad point further on ends the read
// with the points before it already stored.
void ReadEnvelope(const json& j, void* envelope, LoadContext& c) {
    auto& points = static_cast<synth::Envelope*>(envelope)->points;
    if (!j.is_array() || j.empty()) return c.Fail("expected a list of [seconds, gain] points");
    points.clear();
    float last = -1;
    for (auto& p : j) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            return c.Fail("expected a list of [seconds, gain] points, got " + Excerpt(p));
        const float t = p[0].get<float>(), g = p[1].get<float>();
        // Equal times pass, which lets two points make a step: after [0.01, 1], [0.01, 0.5] the
        // gain jumps from 1 to 0.5 in Envelope::At. The gain test is a negated range, so a NaN
        // gain fails it too.
        if (t < last || t < 0 || !(g >= 0 && g <= 10))
            return c.Fail("times must rise from 0 and gains lie within [0, 10], got " + Excerpt(p));
        last = t;
        points.emplace_back(t, g);
    }
}

json WriteEnvelope(const void* envelope) {
    json a = json::array();
    // The two numbers become a JSON array of their own, [t, g], the shape ReadEnvelope expects for
    // each point.
    for (auto& [t, g] : static_cast<const synth::Envelope*>(envelope)->points) a.push_back({t, g});
    return a;
}

}  // namespace eng

namespace eng::synth {

namespace {

// Asks whether the recipe wrote the key at all, which the field filled from it cannot tell once it
// holds a default. A value that is not an object has no keys.
bool Has(const json& j, const char* key) {
    return j.is_object() && j.contains(key);
}

}  // namespace

void Wobble::Describe(TypeInfo<Wobble>& t) {
    t.Field<&Wobble::rate>("rate", {0, 50}).Field<&Wobble::depth>("depth", {0, 4});
}

void Filter::Describe(TypeInfo<Filter>& t) {
    t.Field<&Filter::kind>("type")
        .Field<&Filter::freq>("freq", {10, 20000})
        .Field<&Filter::to>("to", {10, 20000})
        .Field<&Filter::q>("q", {0.1f, 60})
        .Field<&Filter::wobble>("wobble")
        .Check<&Filter::Check>();
}

// One message covers either key missing or both; the other filter keys may be left out.
void Filter::Check(const json& data, LoadContext& c) {
    if (!Has(data, "type") || !Has(data, "freq")) c.Fail("a filter needs 'type' and 'freq'");
}

void Tremolo::Describe(TypeInfo<Tremolo>& t) {
    t.Field<&Tremolo::rate>("rate", {0, 200}).Field<&Tremolo::depth>("depth", {0, 1});
}

// Depth is in semitones, as Generate divides it by 12 to get octaves: 24 swings the pitch two
// octaves up and down.
void Vibrato::Describe(TypeInfo<Vibrato>& t) {
    t.Field<&Vibrato::rate>("rate", {0, 100}).Field<&Vibrato::depth>("depth", {0, 24});
}

// A written 'every' must lie above 0 because RenderLayer takes 0 or less as a single note. For
// 'count' and 'until', 0 is a real choice: no limit on the number, and repeats up to the end of
// the clip.
void Repeat::Describe(TypeInfo<Repeat>& t) {
    t.Field<&Repeat::every>("every", {0.005f, 600})
        .Field<&Repeat::count>("count", {0, 100000})
        .Field<&Repeat::until>("until", {0, 600})
        .Field<&Repeat::jitter>("jitter", {0, 10})
        .Field<&Repeat::chance>("chance", {0, 1})
        .Field<&Repeat::pitches>("pitches", {0.01f, 100})
        .Field<&Repeat::gains>("gains", {0, 10})
        .Check<&Repeat::Check>();
}

void Repeat::Check(const json& data, LoadContext& c) {
    if (!Has(data, "every")) c.Fail("'repeat' needs 'every'");
}

// 'freq', 'to' and 'rate' land in holding fields, since their meaning depends on the kind of
// layer: 'freq' is a chord for a tone but a range for grains. Layer::Check turns them into the
// fields that Generate reads.
void Layer::Describe(TypeInfo<Layer>& t) {
    t.Field<&Layer::kind>("type")
        .Field<&Layer::start>("start", {0, 600})
        .Field<&Layer::duration>("duration", {0.001f, 600})
        .Field<&Layer::gain>("gain", {0, 10})
        .Field<&Layer::env>("env")
        .Field<&Layer::filters>("filter")
        .Field<&Layer::tremolo>("tremolo")
        .Field<&Layer::repeat>("repeat")
        .Field<&Layer::color>("color")
        .Field<&Layer::wave>("wave")
        .Field<&Layer::freqGiven>("freq", {1, 20000})
        .Field<&Layer::toGiven>("to", {1, 20000})
        .Field<&Layer::bend>("bend", {0.01f, 100})
        .Field<&Layer::vibrato>("vibrato")
        .Field<&Layer::detune>("detune", {0, 200})
        .Field<&Layer::rateGiven>("rate", {0.5f, 4000})
        .Field<&Layer::rateJitter>("roughness", {0, 1})
        .Field<&Layer::density>("density", {0.01f, 5000})
        .Field<&Layer::grainLength>("grain", {0.001f, 2})
        .Field<&Layer::source>("source")
        .Field<&Layer::chirp>("chirp", {0.01f, 100})
        .Check<&Layer::Check>();
}

// Needs the fields already read, as it switches on kind and uses the holding fields. It first
// refuses keys the kind does not take, so a 'wave' on a noise layer is an error, and then derives
// the values for rendering.
void Layer::Check(const json& data, LoadContext& c) {
    if (!Has(data, "type")) return c.Fail("a layer needs a 'type'");
    // Each kind of layer takes the keys every layer has and its own.
    static constexpr std::array<std::string_view, 8> common = {"type", "start",  "duration", "gain",
                                                               "env",  "filter", "tremolo",  "repeat"};
    std::vector<std::string_view> own;
    switch (kind) {
        case LayerKind::Noise:
            own = {"color"};
            break;
        case LayerKind::Tone:
            own = {"wave", "freq", "to", "bend", "vibrato", "detune"};
            break;
        case LayerKind::Creak:
            own = {"rate", "roughness"};
            break;
        case LayerKind::Grains:
            own = {"density", "grain", "source", "color", "freq", "chirp"};
            break;
    }
    for (auto it = data.begin(); it != data.end(); ++it) {
        const auto named = [&](const auto& keys) {
            return std::find(keys.begin(), keys.end(), it.key()) != keys.end();
        };
        // The comma operator hands the offending value to AtValue before Fail runs, in one return.
        // The kind's number indexes the name table, so the names must stand in the order of the
        // enum.
        if (!named(common) && !named(own))
            return c.AtValue(&it.value()),
                   c.Fail("a " + std::string(EnumNames<LayerKind>::names[static_cast<size_t>(kind)]) +
                          " layer has no field '" + it.key() + "'");
    }
    switch (kind) {
        case LayerKind::Noise:
            break;
        case LayerKind::Tone:
            if (!Has(data, "freq")) return c.Fail("a tone needs 'freq'");
            freqs = freqGiven.values;
            if (Has(data, "to")) {
                if (freqs.size() != 1) return c.Fail("'to' needs a single 'freq'; use 'bend' for a chord");
                // Bend is the frequency ratio reached at the end of the note: from 440 to 220 it
                // is 0.5. This replaces a 'bend' given beside 'to', and may lie outside the range
                // that key allows.
                bend = toGiven / freqs[0];
            }
            break;
        case LayerKind::Creak:
            if (Has(data, "rate")) {
                if (rateGiven.values.size() > 2) return c.Fail("'rate' is one rate or [from, to]");
                // A single rate is both front and back, so 12 stays at 12 throughout, while [20,
                // 5] slows down. Without the key both fields keep their defaults.
                rate = rateGiven.values.front();
                rateTo = rateGiven.values.back();
            }
            break;
        case LayerKind::Grains:
            if (Has(data, "freq")) {
                const auto& f = freqGiven.values;
                if (f.size() > 2) return c.Fail("'freq' of grains is one frequency or [low, high]");
                // Sorted because the pair is a range to draw from, not a slide: [800, 300] gives
                // low 300 and high 800.
                freqLow = std::min(f.front(), f.back());
                freqHigh = std::max(f.front(), f.back());
            }
            break;
    }
}

// Feedback stops short of 1 because Render multiplies each echo by it again; at 1 the echoes would
// not die away.
void Echo::Describe(TypeInfo<Echo>& t) {
    t.Field<&Echo::delay>("delay", {0.001f, 5})
        .Field<&Echo::feedback>("feedback", {0, 0.95f})
        .Field<&Echo::mix>("mix", {0, 1});
}

void ClipRecipe::Describe(TypeInfo<ClipRecipe>& t) {
    t.Field<&ClipRecipe::length>("length", {0.01f, 600})
        .Field<&ClipRecipe::loop>("loop")
        .Field<&ClipRecipe::crossfade>("crossfade", {0, 30})
        .Field<&ClipRecipe::peak>("peak", {0.01f, 1})
        .Field<&ClipRecipe::loudness>("loudness", {0.01f, 1})
        .Field<&ClipRecipe::echo>("echo")
        .Field<&ClipRecipe::layers>("layers")
        .Field<&ClipRecipe::caption>("caption")
        .Field<&ClipRecipe::captionEnd>("captionEnd")
        .Check<&ClipRecipe::Check>();
}

// The missing length returns at once, so one clip does not report both failures.
void ClipRecipe::Check(const json& data, LoadContext& c) {
    if (!Has(data, "length")) return c.Fail("a clip needs a 'length' in seconds");
    if (layers.empty()) c.Fail("a clip needs a list of 'layers'");
}

void ClipLibraryFile::Describe(TypeInfo<ClipLibraryFile>& t) {
    t.Field<&ClipLibraryFile::sampleRate>("sampleRate", {8000, 96000})
        .Field<&ClipLibraryFile::clips>("clips")
        .Check<&ClipLibraryFile::Check>();
}

void ClipLibraryFile::Check(const json& data, LoadContext& c) {
    if (!Has(data, "clips")) return c.Fail("expected 'clips': {NAME: RECIPE}");
    // The name seeds a clip's noise, so each clip sounds its own way.
    for (auto& [name, recipe] : clips) recipe.name = name;
}

// Starts from a fresh recipe so keys the text leaves out get their defaults, not values from an
// earlier read. The name is no key of the recipe; it is set even when reading fails, and Render
// seeds its random numbers from it.
Error ReadRecipe(const std::string& text, const std::string& name, ClipRecipe& out) {
    out = ClipRecipe{};
    Error e = ReadData(text, "clip '" + name + "'", out);
    out.name = name;
    return e;
}

}  // namespace eng::synth
