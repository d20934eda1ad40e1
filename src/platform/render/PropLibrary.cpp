/*
 * Turns JSON recipes into composite props and keeps them by file name. LoadFolder reads each
 * recipe and passes its text to Parse, which builds the part list or returns an error message.
 * Exceptions from malformed JSON end as such a message too, so one bad recipe costs a warning and
 * the rest still load. Find and Names then serve whatever was stored.
 */
#include "platform/render/PropLibrary.h"

#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace eng {

namespace {

// A missing key yields the fallback, but a present value of the wrong shape throws, and Parse
// turns that into its error text.
Vec3 ReadVec3(const nlohmann::json& j, const char* key, Vec3 fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_array() || it->size() != 3)
        throw std::runtime_error(std::string("'") + key + "' needs 3 numbers");
    return {it->at(0).get<float>(), it->at(1).get<float>(), it->at(2).get<float>()};
}

}  // namespace

std::string PropLibrary::Parse(const std::string& text, PropDef& out) {
    try {
        const auto j = nlohmann::json::parse(text);
        // Cleared only once the text has parsed. A later error leaves the parts read so far in
        // `out`, so callers must go by the returned string.
        out.parts.clear();
        for (const auto& pj : j.at("parts")) {
            PropPart p;
            p.shape = pj.value("shape", "box");
            if (p.shape != "box" && p.shape != "cylinder" && p.shape != "plane" && p.shape != "sphere")
                return "unknown part shape '" + p.shape + "'";
            const Vec3 pos = ReadVec3(pj, "position", Vec3(0));
            const Vec3 rot = ReadVec3(pj, "rotation", Vec3(0));
            const Vec3 scl = ReadVec3(pj, "scale", Vec3(1));
            // Applied right to left: scale, rotate, translate. With scale 2, no rotation and
            // position x = 1, a corner at 0.5 lands at 0.5 * 2 + 1 = 2.
            p.local = glm::translate(glm::mat4(1), pos) * glm::mat4_cast(EulerToQuat(rot)) *
                      glm::scale(glm::mat4(1), scl);
            if (auto it = pj.find("color"); it != pj.end()) {
                if (!it->is_array() || it->size() < 3) return "'color' needs 3 or 4 numbers";
                p.color = Vec4(it->at(0).get<float>(), it->at(1).get<float>(), it->at(2).get<float>(),
                               it->size() > 3 ? it->at(3).get<float>() : 1.0f);
            }
            if (auto it = pj.find("texture"); it != pj.end()) p.texture = it->get<std::string>();
            if (auto it = pj.find("seed"); it != pj.end()) p.seed = it->get<int>();
            if (pj.contains("emissive")) p.emissive = ReadVec3(pj, "emissive", Vec3(0));
            p.shade = pj.value("shade", 1.0f);
            out.parts.push_back(std::move(p));
        }
        if (out.parts.empty()) return "a prop needs at least one part";
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

void PropLibrary::LoadFolder(const std::string& dir, Log* log) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        PropDef def;
        const std::string err = Parse(ss.str(), def);
        if (!err.empty()) {
            if (log) log->Warning("prop " + entry.path().string() + " skipped: " + err);
            continue;
        }
        props_[entry.path().stem().string()] = std::move(def);
    }
}

// The pointer refers into the map, so loading more props leaves it valid; reloading the same name
// changes what it shows.
const PropDef* PropLibrary::Find(const std::string& name) const {
    auto it = props_.find(name);
    return it == props_.end() ? nullptr : &it->second;
}

std::vector<std::string> PropLibrary::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : props_) out.push_back(k);
    return out;
}

}  // namespace eng
