#include <cmath>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/ScriptCommands.h"
#include "platform/nav/NavAgent.h"

namespace eng {

namespace {

// "enable Player PlayerHandler off" freezes one component, so a picture can show a state the game would
// change back in its next frame (an object seen unlit from where it would be highlighted).
GameObject* Find(Engine& engine, const std::string& name, std::string& error) {
    bool ambiguous = false;
    GameObject* o = engine.FindObject(name, &ambiguous);
    if (!o) error = ambiguous ? "object name '" + name + "' is ambiguous" : "no object '" + name + "'";
    return o;
}

std::string RunEnable(Engine& engine, const std::vector<std::string>& args) {
    if (args.size() != 3 || (args[2] != "on" && args[2] != "off"))
        return "usage: enable OBJECT COMPONENT on|off";
    std::string error;
    GameObject* o = Find(engine, args[0], error);
    if (!o) return error;
    for (const auto& c : o->components())
        if (c->IsAlive() && c->described() && c->type().name == args[1]) {
            c->SetEnabled(args[2] == "on");
            return {};
        }
    return "object '" + args[0] + "' has no component '" + args[1] + "'";
}

// "place Killer 2 0 1 180" stages a moment (the killer in the doorway) without walking there; an agent is
// warped so that it does not walk back to where its path had it.
std::string RunPlace(Engine& engine, const std::vector<std::string>& args) {
    const char* usage = "usage: place OBJECT X Y Z [YAW]";
    if (args.size() != 4 && args.size() != 5) return usage;
    float v[4] = {0, 0, 0, 0};
    for (size_t i = 1; i < args.size(); ++i) {
        size_t used = 0;
        try {
            v[i - 1] = std::stof(args[i], &used);
        } catch (const std::exception&) {
            return usage;
        }
        if (used != args[i].size() || !std::isfinite(v[i - 1])) return usage;
    }
    std::string error;
    GameObject* o = Find(engine, args[0], error);
    if (!o) return error;
    const Vec3 p{v[0], v[1], v[2]};
    if (auto* agent = o->GetComponent<NavAgent>(); agent && agent->isActiveAndEnabled()) {
        if (!agent->Warp(p)) return "no walkable floor under " + args[1] + " " + args[2] + " " + args[3];
    } else {
        o->transform.SetPosition(p);
    }
    if (args.size() == 5) o->transform.SetRotation(EulerToQuat({0, v[3], 0}));
    return {};
}

const ScriptCommandRegistrar kPlace("place", {"place OBJECT X Y Z [YAW]", RunPlace});
const ScriptCommandRegistrar kEnable("enable", {"enable OBJECT COMPONENT on|off", RunEnable});

}  // namespace

}  // namespace eng
