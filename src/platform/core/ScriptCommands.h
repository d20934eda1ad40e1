#pragma once
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace eng {

class Engine;

/// What a command made of its line: nothing to say (it ran), a bad line (an error text, as a plain string
/// converts: the script is wrong, exit 2) or a check that did not hold (`Failed`: the game is wrong, exit 1).
struct ScriptResult {
    std::string error;
    bool failed = false;
    ScriptResult() = default;
    ScriptResult(std::string text) : error(std::move(text)) {}
    ScriptResult(const char* text) : error(text) {}
    static ScriptResult Failed(std::string text) {
        ScriptResult r(std::move(text));
        r.failed = true;
        return r;
    }
    operator const std::string&() const { return error; }
    friend bool operator==(const ScriptResult& r, const std::string& text) { return r.error == text; }
    friend std::ostream& operator<<(std::ostream& out, const ScriptResult& r) { return out << r.error; }
};

/// A scenario command that a service adds to the headless runner (for example "net off").
struct ScriptCommand {
    std::string usage;
    std::function<ScriptResult(Engine&, const std::vector<std::string>& args)> run;
};

std::map<std::string, ScriptCommand>& ScriptCommands();

struct ScriptCommandRegistrar {
    ScriptCommandRegistrar(const std::string& verb, ScriptCommand cmd) {
        ScriptCommands()[verb] = std::move(cmd);
    }
};

}  // namespace eng
