#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace eng {
class Engine;
}

namespace runner {

/// Every object of the loaded scenes with its placement and described fields, the clocks and the preferences.
nlohmann::json DumpState(const eng::Engine& engine);

/// The dump as the runner writes it to a file: indented, and valid JSON whatever bytes the scenes' and
/// preferences' texts hold.
std::string DumpText(const eng::Engine& engine);

}  // namespace runner
