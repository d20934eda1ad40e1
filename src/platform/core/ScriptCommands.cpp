/*
 * Builds the command table on first use, so registrars can fill it during static initialisation.
 */
#include "platform/core/ScriptCommands.h"

namespace eng {

std::map<std::string, ScriptCommand>& ScriptCommands() {
    static std::map<std::string, ScriptCommand> commands;
    return commands;
}

}  // namespace eng
