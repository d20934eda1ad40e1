/*
 * Checks a text script of player and test commands, then plays it against an engine without a
 * window. ParseScript turns the text into ScriptLines and checks the built-in verbs' arguments up
 * front, which lets Scenario::Run convert them without checking again. Input commands merely queue
 * keys, presses or gestures; time moves when a command such as wait or frames calls Impl::Frame.
 * The scenario also captures the log, and expectations walk through that capture in script order.
 * RunHeadless ties it together: script, engine, leading preferences, first scene, remaining lines,
 * extra seconds, state dump.
 */
#include "app/ScenarioRunner.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptCommands.h"
#include "platform/core/StateDump.h"
#include "platform/firstperson/TouchLookArea.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"

namespace app {

using eng::json;

namespace {

// Verbs that Scenario::Run handles itself. A new one needs a branch there as well, or it falls
// through to the lookup of registered commands, and a branch in ParseScript if Run relies on its
// arguments.
const std::vector<std::string> kVerbs = {"pref", "scene", "wait", "frames",     "key",  "click",
                                         "set",  "aim",   "call", "expect",     "dump", "expect-not",
                                         "look", "tap",   "drag", "player-only"};

// What a player cannot do: after `player-only` these lines are refused before the first frame runs.
const std::vector<std::string> kNotAPlayer = {"call",  "aim",    "place",       "enable",     "set",
                                              "scene", "monkey", "reload-soak", "wait-usable"};

// Quotes do not group words here: "a b" in quotes still becomes two arguments. Commands that need
// the spacing read ScriptLine::rest instead.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Dropping \r lets scripts with Windows line ends work, since getline leaves it on the line.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// True when the whole text is one finite number. A false return may still have written v: "12x"
// leaves 12 there, so callers must test the result first.
bool ParseFloat(const std::string& s, float& v) {
    try {
        size_t n = 0;
        v = std::stof(s, &n);
        return n == s.size() && std::isfinite(v);
    } catch (...) {
        return false;
    }
}

bool ParseLong(const std::string& s, long& v) {
    try {
        size_t n = 0;
        v = std::stol(s, &n);
        return n == s.size();
    } catch (...) {
        return false;
    }
}

/// An argument as the scene would write it: true/false, a number, or text (quotes optional).
json ArgToJson(const std::string& a) {
    // The order of the tests decides the type: 3 becomes an integer, 3.5 fails ParseLong and
    // becomes a float, and "3" in quotes fails both and becomes text.
    if (a == "true") return true;
    if (a == "false") return false;
    if (a == "null") return nullptr;
    long l;
    if (ParseLong(a, l)) return l;
    float f;
    if (ParseFloat(a, f)) return f;
    if (a.size() >= 2 && a.front() == '"' && a.back() == '"') return a.substr(1, a.size() - 2);
    return a;
}

// Text from scenes and preferences may hold bytes that are not UTF-8; the dump must stay valid JSON anyway.
std::string DumpText(const eng::Engine& e) {
    return eng::DumpState(e).dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace

bool ParseScript(const std::string& text, const std::string& file, std::vector<ScriptLine>& out,
                 std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    bool playerOnly = false;
    bool onlyPrefsSoFar = true;  // preferences before anything else are the stored state of an earlier run
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // script.
        ++n;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        ScriptLine sl;
        sl.number = n;
        // "pref string name A b" gives the verb "pref", the rest "string name A b" and four
        // arguments. A verb alone leaves sp at npos, so the first substr takes the whole line.
        const auto sp = line.find_first_of(" \t");
        sl.verb = line.substr(0, sp);
        sl.rest = sp == std::string::npos ? "" : Trim(line.substr(sp));
        sl.args = Split(sl.rest);
        auto bad = [&](const std::string& m) {
            error = file + ":" + std::to_string(n) + ": " + m;
            return false;
        };
        const bool known = std::find(kVerbs.begin(), kVerbs.end(), sl.verb) != kVerbs.end();
        const auto& extra = eng::ScriptCommands();
        if (!known && !extra.count(sl.verb)) return bad("unknown command '" + sl.verb + "'");
        const size_t argc = sl.args.size();
        float f;
        long l;
        // The ban covers lines after player-only, not those before it. A pref is still allowed
        // while nothing but pref and player-only has come, so "player-only" then "pref int k 1"
        // passes, but the same pref after "wait 1" is refused.
        if (playerOnly && (std::find(kNotAPlayer.begin(), kNotAPlayer.end(), sl.verb) != kNotAPlayer.end() ||
                           (sl.verb == "pref" && !onlyPrefsSoFar)))
            return bad("'" + sl.verb + "' is not a player's input (the script is player-only)");
        if (sl.verb != "pref" && sl.verb != "player-only") onlyPrefsSoFar = false;
        if (sl.verb == "player-only") {
            if (argc != 0) return bad("usage: player-only");
            playerOnly = true;
        } else if (sl.verb == "look") {
            float g;
            if (argc != 2 || !ParseFloat(sl.args[0], f) || !ParseFloat(sl.args[1], g))
                return bad("usage: look DX DY (screen pixels)");
        } else if (sl.verb == "tap") {
            float g;
            // Two arguments must both be numbers, a single one is taken as an object name, and
            // other counts are refused.
            if (argc == 2 ? !ParseFloat(sl.args[0], f) || !ParseFloat(sl.args[1], g) : argc != 1)
                return bad("usage: tap X Y | tap OBJECT");
        } else if (sl.verb == "drag") {
            // The loop leaves the last parsed value in f, which is the fifth argument, so the
            // range test below applies to the seconds and not to the coordinates.
            bool ok = argc == 5;
            for (size_t k = 0; ok && k < 5; ++k) ok = ParseFloat(sl.args[k], f);
            if (!ok || f < 0 || f > 60) return bad("usage: drag X1 Y1 X2 Y2 SECONDS (0 to 60)");
        } else if (sl.verb == "pref") {
            if (argc < 3 || (sl.args[0] != "int" && sl.args[0] != "float" && sl.args[0] != "string"))
                return bad("usage: pref int|float|string KEY VALUE");
            // Run casts the value to int, so the range is enforced here. The string type may have
            // more than one word as its value and therefore has no exact count.
            if (sl.args[0] == "int" &&
                (!ParseLong(sl.args[2], l) || argc != 3 || l < INT32_MIN || l > INT32_MAX))
                return bad("pref int needs a 32-bit integer");
            if (sl.args[0] == "float" && (!ParseFloat(sl.args[2], f) || argc != 3))
                return bad("pref float needs a number");
        } else if (sl.verb == "scene") {
            if (argc != 1) return bad("usage: scene N|FILE");
        } else if (sl.verb == "wait") {
            // A day at most: beyond that the frame count no longer fits and the wait would silently be none.
            if (argc != 1 || !ParseFloat(sl.args[0], f) || f < 0 || f > 86400)
                return bad("usage: wait SECONDS (0 to 86400)");
        } else if (sl.verb == "frames") {
            if (argc != 1 || !ParseLong(sl.args[0], l) || l < 0) return bad("usage: frames N");
        } else if (sl.verb == "key") {
            if (argc != 1 || eng::KeyFromName(sl.args[0]) == eng::Key::Unknown)
                return bad("usage: key NAME (E, G, H, R, Escape, F1, W...)");
        } else if (sl.verb == "click" || sl.verb == "aim") {
            if (argc != 1) return bad("usage: " + sl.verb + " OBJECT");
        } else if (sl.verb == "set") {
            if (argc != 2) return bad("usage: set OBJECT VALUE");
        } else if (sl.verb == "call") {
            if (argc < 3) return bad("usage: call OBJECT COMPONENT OPERATION [ARGS...]");
        } else if (sl.verb == "expect" || sl.verb == "expect-not") {
            if (sl.rest.empty()) return bad("usage: " + sl.verb + " TEXT");
        } else if (sl.verb == "dump") {
            if (argc != 1) return bad("usage: dump FILE");
        }
        // Registered commands arrive here with their arguments unchecked; a complaint about them
        // comes back from the command itself when Run calls it.
        out.push_back(std::move(sl));
    }
    return true;
}

/// A finger's path, one touch event a frame, queued exactly as the window queues SDL's touch events.
struct Gesture {
    int id = 0;
    std::vector<eng::Touch> steps;
    // Index of the step the next frame sends; once it reaches steps.size() the gesture is finished
    // and Frame drops it.
    size_t next = 0;
};

// Keeps a reference to the engine, so the engine must outlive the scenario. Log capture starts
// with construction, which is why RunHeadless builds the scenario before it loads the first scene.
struct Scenario::Impl {
    eng::Engine& engine;
    float dt;
    std::string file;
    std::unique_ptr<eng::LogCapture> capture;
    // Index of the first captured line that the next expectation looks at.
    size_t expectFrom = 0;
    std::vector<eng::Key> releaseAfterFrame;
    std::vector<Gesture> gestures;
    int nextTouchId = 1 << 21;  // apart from the window's fingers and its mouse
    Impl(eng::Engine& e, float d, std::string f) : engine(e), dt(d), file(std::move(f)) {
        capture = std::make_unique<eng::LogCapture>(engine.log);
    }
    /// A touch from `from` to `to` over `frames` frames of movement, then lifted there.
    void AddGesture(eng::Vec2 from, eng::Vec2 to, long frames) {
        // Sending takes frames + 2 engine frames: with frames = 4 and x from 0 to 100 the finger
        // lands at 0, moves to 25, 50, 75 and 100, then lifts at 100. With frames = 0 the loop is
        // skipped, so nothing divides by zero. Nothing is sent until Frame runs.
        Gesture g;
        g.id = nextTouchId++;
        g.steps.push_back({g.id, from, eng::Touch::Phase::Began});
        for (long k = 1; k <= frames; ++k)
            g.steps.push_back({g.id, glm::mix(from, to, static_cast<float>(k) / static_cast<float>(frames)),
                               eng::Touch::Phase::Moved});
        g.steps.push_back({g.id, to, eng::Touch::Phase::Ended});
        gestures.push_back(std::move(g));
    }
    // Sends one step of each pending gesture, then runs the engine, so that frame sees the input.
    // Gestures added by several script lines without a frame between them play at the same time,
    // like several fingers.
    void Frame() {
        auto* sdk = engine.Get<eng::ads::AdsSdk>();
        for (Gesture& g : gestures) {
            const eng::Touch& t = g.steps[g.next++];
            if (t.phase == eng::Touch::Phase::Began) {
                // As in the window: a finger put down on a full-screen ad closes it and goes no further.
                if (sdk && sdk->showing()) {
                    sdk->Close();
                    // Jumping to the end drops the rest of the gesture, so the game gets no move
                    // or lift for a finger whose landing it never saw.
                    g.next = g.steps.size();
                    continue;
                }
                // A finger coming down is also a press for the UI.
                engine.input.QueuePress(t.position);
            }
            engine.input.QueueTouch(t);
        }
        // Erased after the loop, because removing elements inside it would invalidate its
        // iterators.
        std::erase_if(gestures, [](const Gesture& g) { return g.next >= g.steps.size(); });
        engine.Frame(dt);
        // A key press lasts one frame.
        for (eng::Key k : releaseAfterFrame) engine.input.QueueKeyUp(k);
        // The releases are queued after the engine's frame, so the frame just run had the key
        // down.
        releaseAfterFrame.clear();
    }
};

Scenario::Scenario(eng::Engine& engine, float dt, std::string file)
    : impl_(new Impl(engine, dt, std::move(file))) {}
// Defined here, where Impl is a complete type; the header merely declares it.
Scenario::~Scenario() {
    delete impl_;
}

// Stops early once the game asks to quit, so a long wait after that costs nothing.
void Scenario::RunFrames(long n) {
    for (long i = 0; i < n && !impl_->engine.quitRequested(); ++i) impl_->Frame();
}

void Scenario::RunSeconds(float seconds) {
    // Rounds to the nearest frame: at 1/60 s, 0.5 s is 30 frames, 0.01 s is 1 and 0.005 s is none.
    RunFrames(std::lround(seconds / impl_->dt));
}

// Expects a line that ParseScript accepted: arguments are indexed and converted without another
// check. The message is written just when the result is not 0.
int Scenario::Run(const ScriptLine& sl, std::string& msg) {
    eng::Engine& e = impl_->engine;
    const std::string where = impl_->file + ":" + std::to_string(sl.number) + ": ";
    auto fail = [&](const std::string& m) {
        msg = where + m;
        return 1;
    };
    // Writes the message itself, so a caller simply returns 1 when it gives false.
    auto findObject = [&](const std::string& name, eng::GameObject*& out) -> bool {
        bool ambiguous = false;
        out = e.FindObject(name, &ambiguous);
        if (!out)
            msg =
                where + (ambiguous ? "object name '" + name + "' is ambiguous" : "no object '" + name + "'");
        return out != nullptr;
    };
    const auto& a = sl.args;
    if (sl.verb == "pref") {
        // The value is the rest of the line after the type and the key, spaces included.
        std::istringstream words(sl.rest);
        std::string type, key;
        words >> type >> key;
        std::string value;
        std::getline(words, value);
        // Taking the value from rest keeps the spacing inside it, which joining the split
        // arguments would lose; just the ends are trimmed.
        value = Trim(value);
        if (a[0] == "int")
            e.prefs.SetInt(a[1], static_cast<int>(std::stol(a[2])));
        else if (a[0] == "float")
            e.prefs.SetFloat(a[1], std::stof(a[2]));
        else
            e.prefs.SetString(a[1], value);
    } else if (sl.verb == "scene") {
        // A wholly numeric argument such as 2 loads by number, while 2.json fails ParseLong and is
        // opened as a file.
        std::string err;
        long n;
        const bool loaded =
            ParseLong(a[0], n) ? e.LoadScene(static_cast<int>(n), &err) : e.LoadSceneFile(a[0], -1, &err);
        if (!loaded) {
            msg = where + "scene " + a[0] + ": " + err;
            return 2;
        }
    } else if (sl.verb == "wait") {
        RunSeconds(std::stof(a[0]));
    } else if (sl.verb == "frames") {
        RunFrames(std::stol(a[0]));
    } else if (sl.verb == "key") {
        const eng::Key k = eng::KeyFromName(a[0]);
        // Nothing happens until a later command runs a frame. Two key lines in a row are therefore
        // both down in the same frame.
        e.input.QueueKeyDown(k);
        impl_->releaseAfterFrame.push_back(k);
    } else if (sl.verb == "player-only") {
        // Checked when the script was read.
    } else if (sl.verb == "look") {
        // A drag on the look area (or, without one, on the right of the screen) over a tenth of a second.
        eng::Vec2 from(e.screen.width * 0.7f, e.screen.height * 0.5f);
        // There is no early exit, so with several usable look areas the last one found sets the
        // start point.
        for (eng::Scene* s : e.scenes())
            for (eng::GameObject* o : s->Objects())
                if (auto* area = o->GetComponent<eng::TouchLookArea>();
                    area && area->isActiveAndEnabled() && eng::UISystem::Reachable(*o))
                    if (auto* r = o->GetComponent<eng::UIRect>()) from = r->ScreenRect().Center();
        const eng::Vec2 by(std::stof(a[0]), std::stof(a[1]));
        // At 1/60 s this is 6 moves. The minimum of 1 matters for a coarse step: with dt = 1 the
        // rounding gives 0 and the finger would never report a move.
        impl_->AddGesture(from, from + by, std::max(1L, std::lround(0.1f / impl_->dt)));
    } else if (sl.verb == "tap") {
        eng::Vec2 at;
        if (a.size() == 2) {
            at = {std::stof(a[0]), std::stof(a[1])};
        } else {
            eng::GameObject* o;
            if (!findObject(a[0], o)) return 1;
            auto* r = o->GetComponent<eng::UIRect>();
            if (!r) return fail("object '" + a[0] + "' has no UIRect to tap");
            // The centre is read when the line runs; an object that moves before the next frame is
            // not followed.
            at = r->ScreenRect().Center();
        }
        impl_->AddGesture(at, at, 0);
    } else if (sl.verb == "drag") {
        const eng::Vec2 from(std::stof(a[0]), std::stof(a[1])), to(std::stof(a[2]), std::stof(a[3]));
        impl_->AddGesture(from, to, std::max(1L, std::lround(std::stof(a[4]) / impl_->dt)));
    } else if (sl.verb == "click") {
        eng::GameObject* o;
        if (!findObject(a[0], o)) return 1;
        auto* r = o->GetComponent<eng::UIRect>();
        if (!r) return fail("object '" + a[0] + "' has no UIRect to press");
        if (!o->GetComponent<eng::Button>() && !o->GetComponent<eng::Toggle>() &&
            !o->GetComponent<eng::Slider>())
            return fail("object '" + a[0] + "' has no button, toggle or slider");
        // Queues a press at a position rather than calling the control, so the effect comes with a
        // later frame.
        e.input.QueuePress(r->ScreenRect().Center());
    } else if (sl.verb == "set") {
        eng::GameObject* o;
        if (!findObject(a[0], o)) return 1;
        // Acts at once, without a frame. A slider wins when the object has both controls, and a
        // control that is unreachable or not interactable is refused.
        if (auto* s = o->GetComponent<eng::Slider>()) {
            float v;
            if (!ParseFloat(a[1], v)) return fail("a slider takes a number");
            if (!eng::UISystem::Reachable(*o) || !s->interactable)
                return fail("slider '" + a[0] + "' cannot be used now");
            s->SetValue(v);
        } else if (auto* t = o->GetComponent<eng::Toggle>()) {
            if (a[1] != "on" && a[1] != "off" && a[1] != "true" && a[1] != "false")
                return fail("a toggle takes on|off");
            if (!eng::UISystem::Reachable(*o) || !t->interactable)
                return fail("toggle '" + a[0] + "' cannot be used now");
            t->SetIsOn(a[1] == "on" || a[1] == "true");
        } else {
            return fail("object '" + a[0] + "' has no slider or toggle");
        }
    } else if (sl.verb == "aim") {
        eng::GameObject* target;
        if (!findObject(a[0], target)) return 1;
        eng::Camera* cam = eng::Camera::Main(e);
        if (!cam) return fail("no active main camera to aim");
        eng::GameObject& camObj = cam->gameObject();
        // Climbs to the topmost parent, which is turned along with the camera.
        eng::GameObject* body = &camObj;
        while (body->parent()) body = body->parent();
        const eng::Vec3 d = target->transform.position() - camObj.transform.position();
        const float len = glm::length(d);
        // With the camera on the target there is no direction and the division below would be by
        // zero, so the aim stays as it is and the line succeeds.
        if (len < 1e-5f) return 0;
        // Yaw is 0 for a target along +z and 90 along +x. Pitch is negative for a target above: an
        // offset of (0, 1, 1) gives yaw 0 and pitch -45.
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const float pitch = glm::degrees(-std::asin(d.y / len));
        if (body != &camObj) {
            // The root gets the yaw alone so that it stays upright; the camera gets the pitch as
            // well.
            body->transform.SetRotation(eng::EulerToQuat({0, yaw, 0}));
            camObj.transform.SetRotation(eng::EulerToQuat({pitch, yaw, 0}));
        } else {
            camObj.transform.SetRotation(eng::EulerToQuat({pitch, yaw, 0}));
        }
    } else if (sl.verb == "call") {
        eng::GameObject* o;
        if (!findObject(a[0], o)) return 1;
        eng::BoundCall call;
        call.target = o;
        call.targetName = a[0];
        call.component = a[1];
        call.call = a[2];
        call.argsGiven = true;
        for (size_t i = 3; i < a.size(); ++i) call.args.push_back(ArgToJson(a[i]));
        std::string err;
        eng::Component* comp = eng::FindBoundComponent(*o, a[1], err);
        if (!comp) return fail(err);
        if (!comp->type().FindOp(a[2]))
            return fail("component '" + a[1] + "' has no operation '" + a[2] + "'");
        // A capture of its own around Invoke, so the last line in it comes from this call and can
        // serve as the reason.
        eng::LogCapture errors(e.log);
        if (!call.Invoke(e))
            return fail("call failed: " + (errors.Lines().empty() ? "" : errors.Lines().back().text));
    } else if (sl.verb == "expect" || sl.verb == "expect-not") {
        const auto& lines = impl_->capture->Lines();
        bool seen = false;
        size_t i = impl_->expectFrom;
        // The increment still runs after a match, so a hit at index 4 leaves i at 5, the first
        // line after it. Lines logged later are not covered by an expect-not that has already run.
        for (; i < lines.size() && !seen; ++i) seen = lines[i].text.find(sl.rest) != std::string::npos;
        // Expectations read in order: the next one starts after this match, not after the whole log.
        if (sl.verb == "expect" && seen) impl_->expectFrom = i;
        if (sl.verb == "expect" && !seen) return fail("expected a log line containing \"" + sl.rest + "\"");
        if (sl.verb == "expect-not" && seen)
            return fail("did not expect a log line containing \"" + sl.rest + "\"");
    } else if (sl.verb == "dump") {
        std::ofstream out(a[0]);
        if (!out) return fail("cannot write " + a[0]);
        out << DumpText(e) << "\n";
    } else {
        // ParseScript let through just built-in and registered verbs, so a parsed line finds its
        // entry here.
        const auto& cmd = eng::ScriptCommands().at(sl.verb);
        const eng::ScriptResult r = cmd.run(e, a);
        // A result marked failed gives 1, a script line that did not hold; an error without that
        // mark gives 2, a misused command, and adds its usage.
        if (r.failed) return fail(r.error);
        if (!r.error.empty()) {
            msg = where + r.error + (cmd.usage.empty() ? "" : " (usage: " + cmd.usage + ")");
            return 2;
        }
    }
    return 0;
}

int RunHeadless(const RunnerOptions& o) {
    std::vector<ScriptLine> lines;
    if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in) {
            std::fprintf(stderr, "%s: cannot open the script\n", o.script.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::string err;
        if (!ParseScript(ss.str(), o.script, lines, err)) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return 2;
        }
    }
    eng::EngineOptions eo;
    eo.prefsPath = o.prefs;
    eo.premiumEdition = o.premium;
    eng::Engine engine(eo);
    // Cleared before the script's leading pref lines run, so the values they store survive.
    if (o.freshPrefs) engine.prefs.Clear();
    int printer = -1;
    if (!o.quiet)
        printer = engine.log.AddSink(
            [](const eng::LogLine& l) { std::printf("%s\n", eng::Log::Format(l).c_str()); });
    Scenario scenario(engine, o.dt, o.script);
    std::string msg;
    // Shared by both loops: the first stops at the first line that is not a preference or
    // player-only, and the second goes on from there once the scene is loaded.
    size_t i = 0;
    // Preferences written before anything else act as a stored state from an earlier run.
    for (; i < lines.size() && (lines[i].verb == "pref" || lines[i].verb == "player-only"); ++i)
        scenario.Run(lines[i], msg);
    std::string err;
    const int first = o.scene >= 0 ? o.scene : 0;
    if (!(o.sceneFile.empty() ? engine.LoadScene(first, &err)
                              : engine.LoadSceneFile(o.sceneFile, -1, &err))) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 2;
    }
    // The first line that does not return 0 ends the script, and its code and message become the
    // result.
    int code = 0;
    for (; i < lines.size() && code == 0; ++i) {
        // Once the game quits no frame runs, but what the script expects of the log still counts.
        const std::string& verb = lines[i].verb;
        if (engine.quitRequested() && verb != "expect" && verb != "expect-not" && verb != "dump") continue;
        code = scenario.Run(lines[i], msg);
    }
    // Skipped after a failed line, so the state dumped below is the one at the failure.
    if (code == 0 && o.seconds > 0) scenario.RunSeconds(o.seconds);
    if (!o.dumpState.empty()) {
        std::ofstream out(o.dumpState);
        out << DumpText(engine) << "\n";
    }
    if (code != 0) std::fprintf(stderr, "%s\n", msg.c_str());
    std::fflush(stdout);
    if (printer >= 0) engine.log.RemoveSink(printer);
    return code;
}

}  // namespace app
