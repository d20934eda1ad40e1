// Verbs for the long runs: "reload-soak" plays the way from the main menu into a game and back
// over and over and watches the resident size; "wait-usable" runs frames until a control can be pressed
// (the end of a cold start to the menu).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/uikit/UI.h"
#include "runner/Play.h"
#include "runner/Verb.h"

namespace runner {

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Memory {
    long rssKb = 0, hwmKb = 0;
};

Memory ReadMemory() {
    Memory m;
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) m.rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) m.hwmKb = std::atol(line.c_str() + 6);
    }
    return m;
}

std::string Mb(long kb) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", kb / 1024.0);
    return buf;
}

// The named control, when a press on it would reach it now.
eng::GameObject* Usable(eng::Engine& e, const std::string& name) {
    bool ambiguous = false;
    eng::GameObject* o = e.FindObject(name, &ambiguous);
    if (!o || !o->activeInHierarchy() || !o->GetComponent<eng::UIRect>()) return nullptr;
    auto* b = o->GetComponent<eng::Button>();
    if (!b || !b->interactable || !eng::UISystem::Reachable(*o)) return nullptr;
    return o;
}

// Runs frames until `name` can be pressed; false after `seconds` of unscaled time or when the game quits.
bool RunUntilUsable(eng::Engine& e, const std::string& name, float seconds) {
    for (long i = 0, n = static_cast<long>(seconds / kDt); i <= n; ++i) {
        if (!e.sceneSwapPending() && Usable(e, name)) return true;
        if (e.quitRequested()) return false;
        e.Frame(kDt);
    }
    return false;
}

bool Press(eng::Engine& e, const std::string& name, float within) {
    if (!RunUntilUsable(e, name, within)) return false;
    e.input.QueuePress(Usable(e, name)->GetComponent<eng::UIRect>()->ScreenRect().Center());
    e.Frame(kDt);
    return true;
}

bool CheckReloadSoak(const Args& a, std::string& why) {
    if (a.size() == 3 && a.Integer(0, 0, kAnyInteger) && a.Integer(1, 0, kAnyInteger) &&
        a.Integer(2, 0, kAnyInteger))
        return true;
    why = "reload-soak takes the cycles, the warm-up cycles and the allowed growth in MB";
    return false;
}
// reload-soak CYCLES WARMUP ALLOWANCE_MB: menu -> play settings -> game -> pause -> menu, CYCLES times. The
// resident size after WARMUP cycles and at the end are compared; ALLOWANCE_MB 0 only reports them.
Result RunReloadSoak(Play& p, const Args& a) {
    eng::Engine& e = p.engine;
    const long long cycles = *a.Integer(0, 0, kAnyInteger), warmup = *a.Integer(1, 0, kAnyInteger),
                    allowance = *a.Integer(2, 0, kAnyInteger);
    const Memory start = ReadMemory();
    Memory warm = start;
    std::fprintf(stderr, "reload soak: start VmRSS %s VmHWM %s\n", Mb(start.rssKb).c_str(),
                 Mb(start.hwmKb).c_str());
    for (long long c = 0; c < cycles; ++c) {
        const char* const steps[] = {"PlayButton", "StartButton", "HUD/Gameplay/PauseButton",
                                     "HUD/Settings/MainMenuButton"};
        for (const char* step : steps)
            if (!Press(e, step, 60.0f))
                return Result::Failed("reload cycle " + std::to_string(c + 1) + ": '" + step +
                                      "' never became usable");
        if (!RunUntilUsable(e, "PlayButton", 60.0f))
            return Result::Failed("reload cycle " + std::to_string(c + 1) +
                                  ": the main menu never came back");
        if (c + 1 == warmup) warm = ReadMemory();
    }
    const Memory end = ReadMemory();
    std::fprintf(stderr, "reload soak: %lld cycles, after %lld warm-up VmRSS %s, end VmRSS %s VmHWM %s\n",
                 cycles, warmup, Mb(warm.rssKb).c_str(), Mb(end.rssKb).c_str(), Mb(end.hwmKb).c_str());
    if (allowance > 0 && end.rssKb - warm.rssKb > allowance * 1024)
        return Result::Failed("the resident size grew by " + Mb(end.rssKb - warm.rssKb) +
                              " after the warm-up (allowed " + std::to_string(allowance) + " MB)");
    return Result::Ok();
}

bool CheckWaitUsable(const Args& a, std::string& why) {
    if (a.size() == 2 && a.Number(1, 0, kAnyNumber) && *a.Number(1, 0, kAnyNumber) > 0) return true;
    why = "wait-usable takes a control and a number of seconds";
    return false;
}
Result RunWaitUsable(Play& p, const Args& a) {
    if (!RunUntilUsable(p.engine, a[0], *a.Number(1, 0, kAnyNumber)))
        return Result::Failed("'" + a[0] + "' did not become usable");
    return Result::Ok();
}

}  // namespace

void AddSoakVerbs(VerbTable& verbs) {
    verbs["reload-soak"] = {"reload-soak CYCLES WARMUP ALLOWANCE_MB", CheckReloadSoak, RunReloadSoak, false};
    verbs["wait-usable"] = {"wait-usable OBJECT SECONDS", CheckWaitUsable, RunWaitUsable, false};
}

}  // namespace runner
