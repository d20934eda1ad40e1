// Any text as a runner script: parsed, and when it parses, played briefly on a small menu scene.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "game/Modules.h"
#include "platform/engine/Engine.h"
#include "runner/Runner.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScene = R"({"name": "fuzzmenu", "objects": [
  {"name": "Body", "position": [0, 1, -5], "children": [
    {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
  {"name": "Crate", "position": [2, 0, 3], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"},
    {"type": "AudioSource"}]},
  {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "UIRect"}, {"type": "Label", "text": "Menu"}]},
    {"name": "Start", "components": [{"type": "UIRect"}, {"type": "Button", "onClick":
      {"target": "Title", "component": "Label", "call": "SetText", "args": ["started"]}}]},
    {"name": "Volume", "components": [{"type": "UIRect", "anchoredPosition": [0, -300]}, {"type": "Slider"}]},
    {"name": "Tips", "components": [{"type": "UIRect", "anchoredPosition": [0, 300]}, {"type": "Toggle"}]}
  ]}
]})";

// Lines that reach outside the process (files, other scenes) or run their own frames past the budget are
// parsed but not played.
const std::set<std::string> kNotPlayed = {"scene",  "dump",        "record-audio",
                                          "monkey", "reload-soak", "wait-usable"};
// Enough frames to see presses, tweens and timed calls; long waits are cut short.
constexpr long kFrameBudget = 240;

const std::string& ScenePath() {
    static const std::string path = [] {
        const fs::path p = fuzz::PrivateFolder("script") / "fuzzmenu.json";
        std::ofstream(p) << kScene;
        return p.string();
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterModules();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<runner::ScriptLine> lines;
    if (const eng::Error error = runner::ParseScript(text, "fuzz.txt", lines); error.failed()) {
        if (error.file() != "fuzz.txt" || error.line() < 1) std::abort();  // a refusal names the line
        return 0;
    }
    const float dt = 1.0f / 60.0f;
    eng::Engine engine;
    if (!engine.LoadSceneFile(ScenePath(), 1)) std::abort();
    runner::Scenario scenario(engine, dt, "fuzz.txt");
    long frames = 0;
    for (const runner::ScriptLine& line : lines) {
        if (kNotPlayed.count(line.verb) || frames >= kFrameBudget) continue;
        runner::ScriptLine played = line;
        // Waits and frame counts were checked by the parser; only their length is capped here.
        if (line.verb == "wait" || line.verb == "frames") {
            const long want =
                line.verb == "wait" ? std::lround(std::stof(line.args[0]) / dt) : std::stol(line.args[0]);
            const long n = std::clamp(want, 0L, kFrameBudget - frames);
            frames += n;
            played.verb = "frames";
            played.args = {std::to_string(n)};
            played.rest = played.args[0];
        }
        if (scenario.Run(played).code() == 2) break;  // the runner stops there too
    }
    return 0;
}
