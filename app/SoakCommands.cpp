// Runner commands for the long runs: "reload-soak" plays the way from the main menu into a game and back
// over and over and watches the resident size; "wait-usable" runs frames until a control can be pressed
// (the end of a cold start to the menu).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/ScriptCommands.h"
#include "platform/ui/UI.h"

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

bool ParseNumber(const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == '\0' && out >= 0;
}

// reload-soak CYCLES WARMUP ALLOWANCE_MB: menu -> play settings -> game -> pause -> menu, CYCLES times. The
// resident size after WARMUP cycles and at the end are compared; ALLOWANCE_MB 0 only reports them.
eng::ScriptResult ReloadSoak(eng::Engine& e, const std::vector<std::string>& a) {
    long cycles = 0, warmup = 0, allowance = 0;
    if (a.size() != 3 || !ParseNumber(a[0], cycles) || !ParseNumber(a[1], warmup) ||
        !ParseNumber(a[2], allowance))
        return "reload-soak takes the cycles, the warm-up cycles and the allowed growth in MB";
    const Memory start = ReadMemory();
    Memory warm = start;
    std::fprintf(stderr, "reload soak: start VmRSS %s VmHWM %s\n", Mb(start.rssKb).c_str(),
                 Mb(start.hwmKb).c_str());
    for (long c = 0; c < cycles; ++c) {
        const char* const steps[] = {"PlayButton", "StartButton", "HUD/Gameplay/PauseButton",
                                     "HUD/Settings/MainMenuButton"};
        for (const char* step : steps)
            if (!Press(e, step, 60.0f))
                return eng::ScriptResult::Failed("reload cycle " + std::to_string(c + 1) + ": '" + step +
                                                 "' never became usable");
        if (!RunUntilUsable(e, "PlayButton", 60.0f))
            return eng::ScriptResult::Failed("reload cycle " + std::to_string(c + 1) +
                                             ": the main menu never came back");
        if (c + 1 == warmup) warm = ReadMemory();
    }
    const Memory end = ReadMemory();
    std::fprintf(stderr, "reload soak: %ld cycles, after %ld warm-up VmRSS %s, end VmRSS %s VmHWM %s\n",
                 cycles, warmup, Mb(warm.rssKb).c_str(), Mb(end.rssKb).c_str(), Mb(end.hwmKb).c_str());
    if (allowance > 0 && end.rssKb - warm.rssKb > allowance * 1024)
        return eng::ScriptResult::Failed("the resident size grew by " + Mb(end.rssKb - warm.rssKb) +
                                         " after the warm-up (allowed " + std::to_string(allowance) + " MB)");
    return {};
}

eng::ScriptResult WaitUsable(eng::Engine& e, const std::vector<std::string>& a) {
    char* end = nullptr;
    const float seconds = a.size() == 2 ? std::strtof(a[1].c_str(), &end) : 0;
    if (a.size() != 2 || *end != '\0' || !(seconds > 0))
        return "wait-usable takes a control and a number of seconds";
    if (!RunUntilUsable(e, a[0], seconds))
        return eng::ScriptResult::Failed("'" + a[0] + "' did not become usable");
    return {};
}

const eng::ScriptCommandRegistrar kReloadSoak("reload-soak",
                                              {"reload-soak CYCLES WARMUP ALLOWANCE_MB", ReloadSoak});
const eng::ScriptCommandRegistrar kWaitUsable("wait-usable", {"wait-usable OBJECT SECONDS", WaitUsable});

}  // namespace
