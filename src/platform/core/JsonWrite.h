#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

/// Writes JSON as the scenes, prefabs and state dumps are kept: one space an indent, a list of numbers (a
/// position, a colour) always on one line, and any object or list on one line where it fits in 110 columns,
/// so a component or a small object reads as one line. Text that is not UTF-8 is written with replacement
/// characters; no newline ends it.
std::string WriteJson(const nlohmann::json& j);
std::string WriteJson(const nlohmann::ordered_json& j);

}  // namespace eng
