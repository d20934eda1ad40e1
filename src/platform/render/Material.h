#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Codecs.h"

namespace eng {

/// How a surface looks: a colour, an optional generated texture (recipe name and seed), a glow, and the
/// keywords and float properties the game switches at run time ("UNLIT" makes it full-bright).
struct Material {
    Vec4 color{1, 1, 1, 1};
    std::string texture;  // recipe in assets/textures; empty: plain colour
    int seed = 0;
    float tiling = 1;  // texture repeats per metre
    Vec3 emissive{0};
    std::vector<std::string> keywords;
    std::map<std::string, float> floats;

    /// Enables or disables a shader keyword; enabling twice keeps one entry.
    void SetKeyword(const std::string& name, bool on);
    bool IsKeywordEnabled(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    float GetFloat(const std::string& name, float fallback = 0) const;
    /// Full-bright: the "UNLIT" keyword is on or its float property is 1.
    bool Unlit() const;

    static void Describe(TypeInfo<Material>& t);
};

template <>
struct Codec<std::map<std::string, float>> {
    static void Read(const json& j, std::map<std::string, float>& v, LoadContext& c) {
        if (!j.is_object()) return c.Fail("expected an object of numbers, got " + j.dump());
        v.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!it->is_number()) return c.Fail("expected a number for '" + it.key() + "'");
            v[it.key()] = it->get<float>();
        }
    }
    static json Write(const std::map<std::string, float>& v) {
        json o = json::object();
        for (auto& [k, x] : v) o[k] = x;
        return o;
    }
};

/// A material instance that renderers may share: scene data fills the instance in place.
template <>
struct Codec<std::shared_ptr<Material>> {
    static void Read(const json& j, std::shared_ptr<Material>& v, LoadContext& c) {
        if (j.is_null()) return v.reset();
        if (!v) v = std::make_shared<Material>();
        Codec<Material>::Read(j, *v, c);
    }
    static json Write(const std::shared_ptr<Material>& v) {
        return v ? Codec<Material>::Write(*v) : json(nullptr);
    }
};

}  // namespace eng
