/*
 * Parses the bindings JSON into three maps (actions, gamepad buttons, axes) and answers lookups on
 * them. Loading reads the text, checks it section by section and fills a separate map object,
 * which replaces the current one at the very end. Gamepad buttons hold action names rather than
 * pointers, so a lookup goes from button to names to action. Key names are resolved while loading,
 * so a misspelled one fails the load instead of staying silent in play.
 */
#include "platform/input/ActionMap.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/core/TextFile.h"

namespace eng {

namespace {

using json = nlohmann::json;

// Appends to `out` as it goes, so a failure halfway leaves the earlier keys in it; the callers
// fill objects they drop on failure. Key::Unknown doubles as the failure mark, which means no
// action or axis can be bound to it.
bool ReadKeys(const json& j, const std::string& where, std::vector<Key>& out, std::string& error) {
    if (!j.is_array()) {
        error = where + ": expected a list of key names";
        return false;
    }
    for (const json& k : j) {
        const Key key = k.is_string() ? KeyFromName(k.get<std::string>()) : Key::Unknown;
        if (key == Key::Unknown) {
            error = where + ": unknown key " + k.dump();
            return false;
        }
        out.push_back(key);
    }
    return true;
}

// The button names a bindings file may use. They must match what PadButtonName returns letter for
// letter, or a binding would load and never be found.
const char* const kPadButtons[] = {
    "A",         "B",         "X",        "Y",         "Start",        "Back",
    "DPadUp",    "DPadDown",  "DPadLeft", "DPadRight", "LeftShoulder", "RightShoulder",
    "LeftStick", "RightStick"};

}  // namespace

bool ActionMap::Load(const std::string& path, std::string& error) {
    std::string text;
    if (const std::string why = ReadTextFile(path, 1 << 20, text); !why.empty()) {
        error = path + ": " + why;
        return false;
    }
    return LoadText(text, path, error);
}

bool ActionMap::LoadText(const std::string& text, const std::string& where, std::string& error) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check turns into an error message.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = where + ": not a JSON object";
        return false;
    }
    // Everything is built in `m`, so an early return leaves the bindings in use as they were. An
    // absent section stays empty: the text "{}" loads and clears all bindings.
    ActionMap m;
    if (const auto it = j.find("actions"); it != j.end() && it->is_object()) {
        for (const auto& [name, def] : it->items()) {
            const std::string at = where + ": action '" + name + "'";
            if (!def.is_object()) {
                error = at + ": expected an object";
                return false;
            }
            InputAction a;
            a.name = name;
            for (const auto& [field, value] : def.items()) {
                if (field == "keys") {
                    if (!ReadKeys(value, at + " keys", a.keys, error)) return false;
                } else if (field == "pressesButtonShowing" && value.is_array()) {
                    for (const json& w : value)
                        if (w.is_string()) a.pressesButtonShowing.push_back(w.get<std::string>());
                } else if (field == "whileFocused" && value.is_boolean()) {
                    a.whileFocused = value.get<bool>();
                } else {
                    error = at + ": unknown or malformed field '" + field + "'";
                    return false;
                }
            }
            m.actions_[name] = std::move(a);
        }
    }
    // Has to come after the actions, because every name listed for a button is looked up among
    // those already read.
    if (const auto it = j.find("gamepad"); it != j.end() && it->is_object()) {
        for (const auto& [button, list] : it->items()) {
            const std::string at = where + ": gamepad button '" + button + "'";
            if (std::find(std::begin(kPadButtons), std::end(kPadButtons), button) == std::end(kPadButtons)) {
                error = at + ": no such button";
                return false;
            }
            if (!list.is_array()) {
                error = at + ": expected a list of action names";
                return false;
            }
            for (const json& a : list) {
                // The string test comes first, since get<std::string>() throws on another JSON
                // type.
                if (!a.is_string() || !m.actions_.count(a.get<std::string>())) {
                    error = at + ": unknown action " + a.dump();
                    return false;
                }
                m.pad_[button].push_back(a.get<std::string>());
            }
        }
    }
    if (const auto it = j.find("axes"); it != j.end() && it->is_object()) {
        for (const auto& [name, def] : it->items()) {
            const std::string at = where + ": axis '" + name + "'";
            Axis axis;
            // The object test guards value(), which throws on anything else. A missing "positive"
            // or "negative" counts as an empty list, so an axis may have keys on one side alone.
            if (!def.is_object() ||
                !ReadKeys(def.value("positive", json::array()), at + " positive", axis.positive, error) ||
                !ReadKeys(def.value("negative", json::array()), at + " negative", axis.negative, error)) {
                if (error.empty()) error = at + ": expected positive and negative key lists";
                return false;
            }
            m.axes_[name] = std::move(axis);
        }
    }
    *this = std::move(m);
    return true;
}

// The pointer leads into the map, so a later successful load leaves it dangling; keep the name
// rather than the pointer across frames.
const InputAction* ActionMap::Find(const std::string& action) const {
    const auto it = actions_.find(action);
    return it == actions_.end() ? nullptr : &it->second;
}

const std::vector<std::string>& ActionMap::PadButton(const std::string& button) const {
    // Gives unbound buttons an empty list to refer to, so the method can return a reference in
    // both cases.
    static const std::vector<std::string> none;
    const auto it = pad_.find(button);
    return it == pad_.end() ? none : it->second;
}

// List order decides. With a button bound to ["choose", "jump"] and "choose" marked whileFocused,
// the button plays "choose" while a control has focus and "jump" otherwise; in the reverse order
// "choose" would never be reached.
const InputAction* ActionMap::PadAction(const std::string& button, bool uiFocused) const {
    for (const std::string& name : PadButton(button))
        if (const InputAction* a = Find(name); a && (!a->whileFocused || uiFocused)) return a;
    return nullptr;
}

const ActionMap::Axis* ActionMap::KeyAxis(const std::string& axis) const {
    const auto it = axes_.find(axis);
    return it == axes_.end() ? nullptr : &it->second;
}

}  // namespace eng
