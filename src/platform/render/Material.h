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

}  // namespace eng
