/*
 * Turns script text into checked lines and plays them on an engine, one verb at a time. Parsing
 * looks each verb up in the shared table and lets the verb check its own arguments, so a script
 * with a bad line is refused as a whole. A Scenario then runs the lines against one Play, whose
 * queued touches and key releases carry over from line to line. Time moves only through
 * Play::Frame, which feeds input in before it steps the engine.
 */
#include "runner/Runner.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/adsdk/Ads.h"
#include "platform/core/TextFile.h"
#include "platform/engine/Engine.h"
#include "runner/Play.h"

namespace runner {

namespace {

// Runs of blanks count as one separator, so no word is ever empty and a blank string gives an
// empty list.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string Trim(const std::string& s) {
    // The carriage return is in the set so that scripts with Windows line endings parse the same.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

/// Why `line` cannot run as written, or empty when it can.
std::string Refusal(const Verb& verb, const ScriptLine& line) {
    // A check that fails without giving a reason means the wrong shape: "monkey 1" gets the usage
    // alone, while "monkey x 5" gets "bad seed 'x'" followed by the usage.
    std::string why;
    if (verb.check(Args(line.args, line.rest), why)) return {};
    return why.empty() ? "usage: " + verb.usage : why + " (usage: " + verb.usage + ")";
}

}  // namespace

eng::Error ParseScript(const std::string& text, const std::string& file, std::vector<ScriptLine>& out) {
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    bool playerOnly = false;
    bool onlyPrefsSoFar = true;  // preferences before anything else are the stored state of an earlier run
    const VerbTable& verbs = Verbs();
    while (std::getline(in, raw)) {
        ++n;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        ScriptLine sl;
        sl.number = n;
        const auto sp = line.find_first_of(" \t");
        // With no blank in the line `sp` is npos, and substr then takes the whole line as the
        // verb.
        sl.verb = line.substr(0, sp);
        sl.rest = sp == std::string::npos ? "" : Trim(line.substr(sp));
        sl.args = Split(sl.rest);
        auto bad = [&](const std::string& m) { return eng::Error(file, n, "", m); };
        const auto it = verbs.find(sl.verb);
        if (it == verbs.end()) return bad("unknown command '" + sl.verb + "'");
        // This is tested before the flag below changes, so "pref, player-only, pref" passes, but a
        // pref after any other command is refused.
        if (playerOnly && (!it->second.player || (sl.verb == "pref" && !onlyPrefsSoFar)))
            return bad("'" + sl.verb + "' is not a player's input (the script is player-only)");
        if (sl.verb != "pref" && sl.verb != "player-only") onlyPrefsSoFar = false;
        if (const std::string why = Refusal(it->second, sl); !why.empty()) return bad(why);
        if (sl.verb == "player-only") playerOnly = true;
        // Lines accepted before an error stay in `out`, so callers must look at the returned error
        // first.
        out.push_back(std::move(sl));
    }
    return {};
}

eng::Error LoadScript(const std::string& path, std::vector<ScriptLine>& out) {
    std::string text;
    // The longest generated play is about 60 KB.
    if (const std::string why = eng::ReadTextFile(path, 8L << 20, text); !why.empty())
        return eng::Error(path, 0, "", "cannot open the script (" + why + ")");
    return ParseScript(text, path, out);
}

bool RunsBeforeTheFirstScene(const ScriptLine& line) {
    return line.verb == "pref" || line.verb == "player-only";
}

Play::Play(eng::Engine& e, float d, std::string f) : engine(e), dt(d), file(std::move(f)) {
    capture = std::make_unique<eng::LogCapture>(engine.log);
}

void Play::AddGesture(eng::Vec2 from, eng::Vec2 to, long frames) {
    Gesture g;
    g.id = nextTouchId++;
    g.steps.push_back({g.id, from, eng::Touch::Phase::Began});
    // Two frames from x 0 to x 10 give Began at 0, Moved at 5 and 10, then Ended at 10: four
    // steps. With zero frames the loop is skipped, so nothing divides by zero.
    for (long k = 1; k <= frames; ++k)
        g.steps.push_back({g.id, glm::mix(from, to, static_cast<float>(k) / static_cast<float>(frames)),
                           eng::Touch::Phase::Moved});
    g.steps.push_back({g.id, to, eng::Touch::Phase::Ended});
    gestures.push_back(std::move(g));
}

void Play::Frame() {
    for (Gesture& g : gestures) {
        // Finished gestures are erased below in the same frame, which keeps `next` within the
        // steps here.
        const eng::Touch& t = g.steps[g.next++];
        // A finger coming down is also a press for the UI (or for a full-screen ad, which takes it).
        if (t.phase == eng::Touch::Phase::Began) engine.input.QueuePress(t.position);
        engine.input.QueueTouch(t);
    }
    std::erase_if(gestures, [](const Gesture& g) { return g.next >= g.steps.size(); });
    engine.Frame(dt);
    // A key press lasts one frame.
    for (eng::Key k : releaseAfterFrame) engine.input.QueueKeyUp(k);
    releaseAfterFrame.clear();
}

void Play::RunFrames(long n) {
    for (long i = 0; i < n && !engine.quitRequested(); ++i) Frame();
}

void Play::RunSeconds(float seconds) {
    // Rounding matters because a float quotient can land just under a whole number, and truncating
    // would lose a frame.
    RunFrames(std::lround(seconds / dt));
}

Scenario::Scenario(eng::Engine& engine, float dt, std::string file)
    : play_(std::make_unique<Play>(engine, dt, std::move(file))) {}
Scenario::~Scenario() = default;

void Scenario::RunFrames(long n) {
    play_->RunFrames(n);
}

void Scenario::StopKeepingLog() {
    play_->capture.reset();
    // The offset counts into the log just dropped, so it goes back to zero with it.
    play_->expectFrom = 0;
}

size_t LastExpect(const std::vector<ScriptLine>& lines) {
    // The line count stands for "none found", as no valid index can equal it.
    size_t last = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].verb == "expect" || lines[i].verb == "expect-not") last = i;
    return last;
}

void Scenario::RunSeconds(float seconds) {
    play_->RunSeconds(seconds);
}

Result Scenario::Run(const ScriptLine& sl) {
    // Stamps a failed result with the script's file and line, which the verbs themselves don't
    // know.
    const auto at = [&](Result r) {
        r.error = eng::Error(play_->file, sl.number, "", r.error.what());
        return r;
    };
    const VerbTable& verbs = Verbs();
    const auto it = verbs.find(sl.verb);
    if (it == verbs.end()) return at(Result::Bad("unknown command '" + sl.verb + "'"));
    // Lines from ParseScript were checked already; one made by hand gets the same check.
    if (const std::string why = Refusal(it->second, sl); !why.empty()) return at(Result::Bad(why));
    Result r = it->second.run(*play_, Args(sl.args, sl.rest));
    return r.kind == Result::Kind::Ok ? r : at(std::move(r));
}

Result Scenario::RunText(const std::string& text) {
    std::vector<ScriptLine> lines;
    // Everything is parsed before the first line runs, so a typo in the last line leaves the
    // engine untouched.
    if (eng::Error e = ParseScript(text, play_->file, lines); e.failed())
        return {Result::Kind::Bad, std::move(e)};
    for (const ScriptLine& line : lines)
        if (Result r = Run(line); r.kind != Result::Kind::Ok) return r;
    return Result::Ok();
}

}  // namespace runner
