/*
 * Keeps a material's run-time switches: keywords are a list in which presence means on, floats a
 * map by name, and Unlit consults both.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace eng {

void Material::SetKeyword(const std::string& name, bool on) {
    auto it = std::find(keywords.begin(), keywords.end(), name);
    // Adding only when absent means that the single erase below is enough to switch the keyword
    // off again.
    if (on && it == keywords.end()) keywords.push_back(name);
    if (!on && it != keywords.end()) keywords.erase(it);
}

bool Material::IsKeywordEnabled(const std::string& name) const {
    return std::find(keywords.begin(), keywords.end(), name) != keywords.end();
}

float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
}

bool Material::Unlit() const {
    // A missing property reads as 0, so it leaves the material lit; from 0.5 up it counts as on.
    return IsKeywordEnabled("UNLIT") || GetFloat("UNLIT") >= 0.5f;
}

void Material::Describe(TypeInfo<Material>& t) {
    t.Field<&Material::color>("color")
        .Field<&Material::texture>("texture")
        .Field<&Material::seed>("seed")
        .Field<&Material::tiling>("tiling")
        .Field<&Material::emissive>("emissive")
        .Field<&Material::keywords>("keywords")
        .Field<&Material::floats>("floats");
}

}  // namespace eng
