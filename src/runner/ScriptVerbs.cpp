// The verbs every script is made of: preferences, scenes, frames, a player's keys and touches, the UI's
// controls, bound calls, expectations on the log and the state dump.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/firstperson/TouchLookArea.h"
#include "platform/render/Camera.h"
#include "platform/uikit/UI.h"
#include "runner/Play.h"
#include "runner/StateDump.h"
#include "runner/Verb.h"

namespace runner {

namespace {

// Demands exactly n words, each of them a number. The Run functions of verbs checked this way can
// then dereference `a.Number(i)` without testing it again.
bool Numbers(const Args& a, size_t n) {
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!a.Number(i)) return false;
    return true;
}

/// An argument as the scene would write it: true/false, a number, or text (quotes optional).
eng::json ArgToJson(const std::string& a) {
    // The three literal words come first, so `true` becomes a boolean and `null` a JSON null
    // rather than text.
    if (a == "true") return true;
    if (a == "false") return false;
    if (a == "null") return nullptr;
    // Integers are tried before general numbers, so `3` stays the integer 3 and only something
    // like `2.5` goes on to become a float.
    if (const auto l = ReadInteger(a)) return *l;
    if (const auto f = ReadNumber(a)) return *f;
    // The length test matters for a lone quote character, which is both front and back of its word
    // and would otherwise turn into empty text. With `"on"`, four characters long, `substr(1, 2)`
    // gives `on`.
    if (a.size() >= 2 && a.front() == '"' && a.back() == '"') return a.substr(1, a.size() - 2);
    return a;
}

// `int` and `float` take exactly one value word. `string` needs at least one and may have many,
// because RunPref stores the rest of the line.
bool CheckPref(const Args& a, std::string& why) {
    const auto type = a.OneOf(0, {"int", "float", "string"});
    if (a.size() < 3 || !type) return false;
    // The 32-bit range is what lets RunPref cast the value to int without losing anything; both
    // calls have to use the same bounds.
    if (*type == 0 && (a.size() != 3 || !a.Integer(2, INT32_MIN, INT32_MAX))) {
        why = "pref int needs a 32-bit integer";
        return false;
    }
    if (*type == 1 && (a.size() != 3 || !a.Number(2))) {
        why = "pref float needs a number";
        return false;
    }
    return true;
}

Result RunPref(Play& p, const Args& a) {
    if (a[0] == "int") {
        p.engine.prefs.SetInt(a[1], static_cast<int>(*a.Integer(2, INT32_MIN, INT32_MAX)));
    } else if (a[0] == "float") {
        p.engine.prefs.SetFloat(a[1], *a.Number(2));
    } else {
        // The value is the rest of the line after the type and the key, spaces included.
        std::istringstream words(a.rest());
        std::string type, key, value;
        // Extracting type and key moves the stream past them, so getline then takes all that
        // remains, with the blanks before the value still in front. For `string title  Old House`
        // the remainder is `  Old House` and the stored value is `Old House`.
        words >> type >> key;
        std::getline(words, value);
        // Only blanks in front of the value are cut; those inside it or at its end are stored. A
        // remainder of nothing but blanks gives npos, which would make substr throw, so it is
        // stored as empty text.
        const auto b = value.find_first_not_of(" \t\r");
        p.engine.prefs.SetString(a[1], b == std::string::npos ? "" : value.substr(b));
    }
    return Result::Ok();
}

// A scene that does not load is reported as a bad line, not as a failed expectation of the game.
Result RunScene(Play& p, const Args& a) {
    eng::Error err;
    // A word that reads as an integer is a scene index; any other word is a file. `scene 2` loads
    // index 2, while `scene test.json` goes to LoadSceneFile.
    const auto n = ReadInteger(a[0]);
    const bool loaded =
        n ? p.engine.LoadScene(static_cast<int>(*n), &err) : p.engine.LoadSceneFile(a[0], -1, &err);
    if (!loaded) return Result::Bad("scene " + a[0] + ": " + err.text());
    return Result::Ok();
}

// A day at most: beyond that the frame count no longer fits and the wait would silently be none.
bool CheckWait(const Args& a, std::string&) {
    return a.size() == 1 && a.Number(0, 0, 86400);
}
Result RunWait(Play& p, const Args& a) {
    p.RunSeconds(*a.Number(0, 0, 86400));
    return Result::Ok();
}

bool CheckFrames(const Args& a, std::string&) {
    return a.size() == 1 && a.Integer(0, 0, kAnyInteger);
}
Result RunFrames(Play& p, const Args& a) {
    p.RunFrames(static_cast<long>(*a.Integer(0, 0, kAnyInteger)));
    return Result::Ok();
}

bool CheckKey(const Args& a, std::string&) {
    return a.size() == 1 && a.KeyName(0);
}
// Runs no frame itself. The press is queued and the release is left on `releaseAfterFrame`, so the
// key is not let go before a frame has had it down.
Result RunKey(Play& p, const Args& a) {
    const eng::Key k = *a.KeyName(0);
    p.engine.input.QueueKeyDown(k);
    p.releaseAfterFrame.push_back(k);
    return Result::Ok();
}

// The run step of `player-only`. The line has its effect when the script is checked, so there is
// nothing left to do here.
Result Nothing(Play&, const Args&) {
    return Result::Ok();
}

bool CheckLook(const Args& a, std::string&) {
    return Numbers(a, 2);
}
// A drag on the look area (or, without one, on the right of the screen) over a tenth of a second.
Result RunLook(Play& p, const Args& a) {
    eng::Engine& e = p.engine;
    // The fallback start is right of centre: on a 1920 by 1080 screen, about (1344, 540).
    eng::Vec2 from(e.screen.width * 0.7f, e.screen.height * 0.5f);
    // Searches every loaded scene without stopping at the first match, so with several usable look
    // areas the last one visited sets the start point.
    for (eng::Scene* s : e.scenes())
        for (eng::GameObject* o : s->Objects())
            if (auto* area = o->GetComponent<eng::TouchLookArea>();
                area && area->isActiveAndEnabled() && eng::UISystem::Reachable(*o))
                if (auto* r = o->GetComponent<eng::UIRect>()) from = r->ScreenRect().Center();
    // In look pixels, so a script turns the view as far at every screen size and quality.
    const eng::Vec2 by = eng::Vec2(*a.Number(0), *a.Number(1)) *
                         eng::TouchLookArea::ScreenPixelsPerLookPixel(e.screen.width, e.screen.height);
    // The drag lasts at least one frame however coarse the time step: a `dt` of 0.02 gives 5
    // frames, while 0.5 would round to 0 and is raised to 1.
    p.AddGesture(from, from + by, std::max(1L, std::lround(0.1f / p.dt)));
    return Result::Ok();
}

bool CheckTap(const Args& a, std::string&) {
    return a.size() == 1 || Numbers(a, 2);
}
// Two words are screen coordinates and one is an object name. The name is looked up when the line
// runs, since the UI may have changed since the script was checked.
Result RunTap(Play& p, const Args& a) {
    eng::Vec2 at;
    if (a.size() == 2) {
        at = {*a.Number(0), *a.Number(1)};
    } else {
        std::string why;
        eng::GameObject* o = FindObject(p.engine, a[0], why);
        if (!o) return Result::Failed(why);
        auto* r = o->GetComponent<eng::UIRect>();
        if (!r) return Result::Failed("object '" + a[0] + "' has no UIRect to tap");
        at = r->ScreenRect().Center();
    }
    // Start and end are the same point and the length is 0 frames, which makes the gesture a touch
    // without movement.
    p.AddGesture(at, at, 0);
    return Result::Ok();
}

bool CheckDrag(const Args& a, std::string&) {
    return Numbers(a, 5) && a.Number(4, 0, 60);
}
// Seconds become frames by rounding: 0.5 s at a `dt` of 0.02 is 25 frames. A drag of 0 seconds
// still gets one.
Result RunDrag(Play& p, const Args& a) {
    auto n = [&](size_t i) { return *a.Number(i); };
    p.AddGesture({n(0), n(1)}, {n(2), n(3)}, std::max(1L, std::lround(n(4) / p.dt)));
    return Result::Ok();
}

Result RunClick(Play& p, const Args& a) {
    std::string why;
    eng::GameObject* o = FindObject(p.engine, a[0], why);
    if (!o) return Result::Failed(why);
    auto* r = o->GetComponent<eng::UIRect>();
    if (!r) return Result::Failed("object '" + a[0] + "' has no UIRect to press");
    // Refuses objects that hold none of the three controls, so a mistyped name fails here rather
    // than as a press that does nothing.
    if (!o->GetComponent<eng::Button>() && !o->GetComponent<eng::Toggle>() && !o->GetComponent<eng::Slider>())
        return Result::Failed("object '" + a[0] + "' has no button, toggle or slider");
    // The press goes through the input queue at the control's centre; the control's handler is not
    // called directly.
    p.engine.input.QueuePress(r->ScreenRect().Center());
    return Result::Ok();
}

bool CheckSet(const Args& a, std::string&) {
    return a.size() == 2;
}
// The value's kind depends on the control found, so it is read when the line runs.
Result RunSet(Play& p, const Args& a) {
    std::string why;
    eng::GameObject* o = FindObject(p.engine, a[0], why);
    if (!o) return Result::Failed(why);
    // The slider is looked for first, so an object with both controls is set as a slider.
    if (auto* s = o->GetComponent<eng::Slider>()) {
        const auto v = ReadNumber(a[1]);
        if (!v) return Result::Failed("a slider takes a number");
        // A control that is out of reach or not interactable is refused, so a script cannot change
        // what the screen does not offer at that moment.
        if (!eng::UISystem::Reachable(*o) || !s->interactable)
            return Result::Failed("slider '" + a[0] + "' cannot be used now");
        s->SetValue(*v);
    } else if (auto* t = o->GetComponent<eng::Toggle>()) {
        const auto on = a.OneOf(1, {"on", "true", "off", "false"});
        if (!on) return Result::Failed("a toggle takes on|off");
        if (!eng::UISystem::Reachable(*o) || !t->interactable)
            return Result::Failed("toggle '" + a[0] + "' cannot be used now");
        // Relies on the order of the words above: `on` and `true` are 0 and 1, `off` and `false`
        // are 2 and 3.
        t->SetIsOn(*on < 2);
    } else {
        return Result::Failed("object '" + a[0] + "' has no slider or toggle");
    }
    return Result::Ok();
}

Result RunAim(Play& p, const Args& a) {
    std::string why;
    eng::GameObject* target = FindObject(p.engine, a[0], why);
    if (!target) return Result::Failed(why);
    eng::Camera* cam = eng::Camera::Main(p.engine);
    if (!cam) return Result::Failed("no active main camera to aim");
    eng::GameObject& camObj = cam->gameObject();
    // Climbs to the topmost parent, taken as the body that turns with the view. A camera without a
    // parent is its own root.
    eng::GameObject* body = &camObj;
    while (body->parent()) body = body->parent();
    const eng::Vec3 d = target->transform.position() - camObj.transform.position();
    const float len = glm::length(d);
    // With the target at the camera's own position there is no direction to take, and dividing by
    // `len` below would fail.
    if (len < 1e-5f) return Result::Ok();
    // Yaw is measured from +Z towards +X, so a target straight along +X gives 90 degrees. Pitch is
    // negative upwards: one as far above as it is ahead gives -45.
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = glm::degrees(-std::asin(d.y / len));
    // The root gets the yaw alone, so it stays upright. It is turned before the camera because
    // turning a parent carries its children along.
    if (body != &camObj) body->transform.SetRotation(eng::EulerToQuat({0, yaw, 0}));
    camObj.transform.SetRotation(eng::EulerToQuat({pitch, yaw, 0}));
    return Result::Ok();
}

bool CheckCall(const Args& a, std::string&) {
    return a.size() >= 3;
}
Result RunCall(Play& p, const Args& a) {
    std::string why;
    eng::GameObject* o = FindObject(p.engine, a[0], why);
    if (!o) return Result::Failed(why);
    eng::BoundCall call;
    call.target = o;
    call.targetName = a[0];
    call.component = a[1];
    call.call = a[2];
    call.argsGiven = true;
    // Words after the operation become typed arguments: `2 true` is passed as the integer 2 and a
    // boolean.
    for (size_t i = 3; i < a.size(); ++i) call.args.push_back(ArgToJson(a[i]));
    // Component and operation are looked up before the call, so each kind of mistake gets its own
    // message.
    eng::Component* comp = eng::FindBoundComponent(*o, a[1], why);
    if (!comp) return Result::Failed(why);
    if (!comp->type().FindOp(a[2]))
        return Result::Failed("component '" + a[1] + "' has no operation '" + a[2] + "'");
    // Has to exist before Invoke, since the failure message quotes the last line logged during the
    // call.
    eng::LogCapture errors(p.engine.log);
    if (!call.Invoke(p.engine))
        return Result::Failed("call failed: " + (errors.Lines().empty() ? "" : errors.Lines().back().text));
    return Result::Ok();
}

// Expectations read in order: the next one starts after this match, not after the whole log.
Result RunExpect(Play& p, const Args& a) {
    // Without a kept log the expectation cannot be judged, so it fails rather than passes.
    if (!p.capture) return Result::Failed("the log is no longer kept");
    const auto& lines = p.capture->Lines();
    // Searches only what has been logged so far and runs no frames. A script has to wait first for
    // a line that comes later.
    for (size_t i = p.expectFrom; i < lines.size(); ++i)
        if (lines[i].text.find(a.rest()) != std::string::npos) {
            // No later expectation reads what lies before its match.
            p.capture->DropFirst(i + 1);
            // Dropping the lines renumbers the rest: after a match at index 4, five lines go and
            // old index 5 becomes 0.
            p.expectFrom = 0;
            return Result::Ok();
        }
    return Result::Failed("expected a log line containing \"" + a.rest() + "\"");
}

// Covers the lines since the last matched `expect` and consumes none of them, so a later `expect`
// can still match a line looked at here.
Result RunExpectNot(Play& p, const Args& a) {
    if (!p.capture) return Result::Failed("the log is no longer kept");
    const auto& lines = p.capture->Lines();
    for (size_t i = p.expectFrom; i < lines.size(); ++i)
        if (lines[i].text.find(a.rest()) != std::string::npos)
            return Result::Failed("did not expect a log line containing \"" + a.rest() + "\"");
    return Result::Ok();
}

Result RunDump(Play& p, const Args& a) {
    // Opening the file empties an existing one, so a second dump to the same name replaces the
    // first.
    std::ofstream out(a[0]);
    if (!out) return Result::Failed("cannot write " + a[0]);
    out << DumpText(p.engine) << "\n";
    return Result::Ok();
}

}  // namespace

// Each entry holds the usage text, the check, the run step and, where given, the player flag. Run
// functions dereference parsed words without testing them, so a verb's check must accept no more
// than its run step can read.
void AddScriptVerbs(VerbTable& verbs) {
    // What a player cannot do (player = false) is refused after `player-only`, before the first frame.
    verbs["pref"] = {"pref int|float|string KEY VALUE", CheckPref, RunPref};
    verbs["scene"] = {"scene N|FILE", OneWord, RunScene, false};
    verbs["wait"] = {"wait SECONDS (0 to 86400)", CheckWait, RunWait};
    verbs["frames"] = {"frames N", CheckFrames, RunFrames};
    verbs["key"] = {"key NAME (E, G, H, R, Escape, F1, W...)", CheckKey, RunKey};
    verbs["player-only"] = {"player-only", NoWords, Nothing};
    verbs["look"] = {"look DX DY (look pixels: a 540th of the screen's shorter side)", CheckLook, RunLook};
    verbs["tap"] = {"tap X Y | tap OBJECT", CheckTap, RunTap};
    verbs["drag"] = {"drag X1 Y1 X2 Y2 SECONDS (0 to 60)", CheckDrag, RunDrag};
    verbs["click"] = {"click OBJECT", OneWord, RunClick};
    verbs["set"] = {"set OBJECT VALUE", CheckSet, RunSet, false};
    verbs["aim"] = {"aim OBJECT", OneWord, RunAim, false};
    verbs["call"] = {"call OBJECT COMPONENT OPERATION [ARGS...]", CheckCall, RunCall, false};
    verbs["expect"] = {"expect TEXT", SomeWords, RunExpect};
    verbs["expect-not"] = {"expect-not TEXT", SomeWords, RunExpectNot};
    verbs["dump"] = {"dump FILE", OneWord, RunDump};
}

}  // namespace runner
