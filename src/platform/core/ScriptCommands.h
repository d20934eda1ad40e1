#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class Engine;

/// A scenario command that a service adds to the headless runner (for example "net off").
/// The handler returns an error text; empty means it ran.
struct ScriptCommand {
    std::string usage;
    std::function<std::string(Engine&, const std::vector<std::string>& args)> run;
};

std::map<std::string, ScriptCommand>& ScriptCommands();

struct ScriptCommandRegistrar {
    ScriptCommandRegistrar(const std::string& verb, ScriptCommand cmd) {
        ScriptCommands()[verb] = std::move(cmd);
    }
};

}  // namespace eng
