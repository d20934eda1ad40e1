/*
 * Reads prop recipes from JSON and keeps them by file name. The Describe functions tell the data
 * reader which keys fill which fields and which Check to run; the checks reject bad recipes and
 * derive the values that drawing needs. LoadFolder stores what passes, while Parse gives the
 * caller a single recipe without touching the library.
 */
#include "platform/render/PropLibrary.h"

#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"

namespace eng {

void PropPart::Describe(TypeInfo<PropPart>& t) {
    t.Field<&PropPart::shape>("shape")
        .Field<&PropPart::position>("position")
        .Field<&PropPart::rotation>("rotation")
        .Field<&PropPart::scale>("scale")
        .Field<&PropPart::colorGiven>("color")
        .Field<&PropPart::texture>("texture")
        .Field<&PropPart::seed>("seed")
        .Field<&PropPart::emissive>("emissive")
        .Field<&PropPart::shade>("shade")
        .Check<&PropPart::Check>();
}

void PropPart::Check(const nlohmann::json& data, LoadContext& c) {
    if (shape != "box" && shape != "cylinder" && shape != "plane" && shape != "sphere")
        return c.Fail("unknown part shape '" + shape + "'");
    // Asks for the key, not for a filled list: an empty "color" is an error, while a missing one
    // leaves `color` unset so that the renderer's material supplies it. Three numbers get alpha 1.
    if (data.contains("color")) {
        if (colorGiven.size() != 3 && colorGiven.size() != 4) return c.Fail("'color' needs 3 or 4 numbers");
        color =
            Vec4(colorGiven[0], colorGiven[1], colorGiven[2], colorGiven.size() > 3 ? colorGiven[3] : 1.0f);
    }
    // Applied right to left: scale, then rotation, then translation. The position is therefore in
    // the prop's units and is not stretched by the part's own scale.
    local = glm::translate(glm::mat4(1), position) * glm::mat4_cast(EulerToQuat(rotation)) *
            glm::scale(glm::mat4(1), scale);
}

void PropDef::Describe(TypeInfo<PropDef>& t) {
    t.Field<&PropDef::about>("about")
        .Field<&PropDef::parts>("parts")
        .Field<&PropDef::model>("model")
        .Check<&PropDef::Check>();
}

void PropDef::Check(const nlohmann::json&, LoadContext& c) {
    if (parts.empty() && model.empty()) c.Fail("a prop needs a model or at least one part");
}

Error PropLibrary::Parse(const std::string& text, const std::string& file, PropDef& out) {
    // Clears whatever the caller's object held, so keys absent from this text end up at their
    // defaults.
    out = PropDef{};
    return ReadData(text, file, out);
}

void PropLibrary::LoadFolder(const std::string& dir, Log* log) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A missing folder is not an error: the library stays as it was and nothing is logged.
    if (!fs::is_directory(dir, ec)) return;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".json") continue;
        PropDef def;
        if (const Error e = ReadDataFile(entry.path().string(), def); e.failed()) {
            if (log) log->Warning("prop skipped: " + e.text());
            continue;
        }
        // "door.json" is found as "door". Loading a second folder with the same name replaces the
        // earlier recipe in place, so a pointer from Find then sees the new contents.
        props_[entry.path().stem().string()] = std::move(def);
    }
}

const PropDef* PropLibrary::Find(const std::string& name) const {
    auto it = props_.find(name);
    return it == props_.end() ? nullptr : &it->second;
}

std::vector<std::string> PropLibrary::Names() const {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [k, v] : props_) out.push_back(k);
    return out;
}

}  // namespace eng
