#include "platform/input/KeyHold.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/ScriptCommands.h"

namespace eng {

void KeyHold::Hold(Key key, float seconds) {
    engine().input.QueueKeyDown(key);
    for (Held& h : held_)
        if (h.key == key) {
            h.left = seconds;
            return;
        }
    held_.push_back({key, seconds});
}

bool KeyHold::Holding(Key key) const {
    return std::any_of(held_.begin(), held_.end(), [key](const Held& h) { return h.key == key; });
}

void KeyHold::PreUpdate() {
    const float dt = engine().time.unscaledDeltaTime;
    // Released keys go up with the next frame's input, so a hold of N frames' time lasts N frames.
    std::erase_if(held_, [&](Held& h) {
        h.left -= dt;
        if (h.left > 1e-5f) return false;
        engine().input.QueueKeyUp(h.key);
        return true;
    });
}

namespace {

std::string RunHold(Engine& engine, const std::vector<std::string>& args) {
    if (args.size() != 2) return "hold takes a key and a number of seconds";
    const Key key = KeyFromName(args[0]);
    if (key == Key::Unknown) return "unknown key '" + args[0] + "'";
    char* end = nullptr;
    const float seconds = std::strtof(args[1].c_str(), &end);
    if (end == args[1].c_str() || *end != '\0' || !(seconds > 0))
        return "hold needs a positive number of seconds";
    KeyHold* hold = engine.Get<KeyHold>();
    if (!hold) return "no key hold service";
    hold->Hold(key, seconds);
    return {};
}

const ScriptCommandRegistrar kHoldCommand("hold", {"hold KEY SECONDS", RunHold});

}  // namespace

HE_REGISTER_SUBSYSTEM(KeyHold)

}  // namespace eng
