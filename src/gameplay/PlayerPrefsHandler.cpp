#include "gameplay/PlayerPrefsHandler.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/ScriptCommands.h"

namespace {

// Lets a script check what a play stored, e.g. that the game-over panel marked the game as finished once.
const eng::ScriptCommandRegistrar kStoredCommand{
    "stored", {"stored KEY", [](eng::Engine& e, const std::vector<std::string>& args) -> std::string {
                   if (args.size() != 1) return "stored takes one preference key";
                   const std::string& key = args[0];
                   if (!e.prefs.HasKey(key)) {
                       e.log.Info(fmt::format("stored {}: absent", key));
                       return "";
                   }
                   const std::string text = e.prefs.GetString(key);
                   if (!text.empty())
                       e.log.Info(fmt::format("stored {} = \"{}\"", key, text));
                   else if (const float f = e.prefs.GetFloat(key); f != 0.0f)
                       e.log.Info(fmt::format("stored {} = {}", key, f));
                   else
                       e.log.Info(fmt::format("stored {} = {}", key, e.prefs.GetInt(key)));
                   return "";
               }}};

}  // namespace
