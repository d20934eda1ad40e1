#pragma once
#include <nlohmann/json_fwd.hpp>

namespace eng {

class Engine;

/// Every object of the loaded scenes with its placement and described fields, the clocks and the preferences.
nlohmann::json DumpState(const Engine& engine);

}  // namespace eng
