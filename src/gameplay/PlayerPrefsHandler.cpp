#include "gameplay/PlayerPrefsHandler.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/ScriptCommands.h"

namespace {

// Lets a script check what a play stored, e.g. that the game-over panel marked the game as finished once.
// Logs "stored KEY = VALUE (TYPE)", or "stored KEY: absent".
const eng::ScriptCommandRegistrar kStoredCommand{
    "stored", {"stored KEY", [](eng::Engine& e, const std::vector<std::string>& args) -> std::string {
                   if (args.size() != 1) return "stored takes one preference key";
                   const nlohmann::json all = e.prefs.ToJson();
                   const auto it = all.find(args[0]);
                   if (it == all.end())
                       e.log.Info(fmt::format("stored {}: absent", args[0]));
                   else
                       e.log.Info(fmt::format("stored {} = {} ({})", args[0], (*it)["value"].dump(),
                                              (*it)["type"].get<std::string>()));
                   return "";
               }}};

}  // namespace
