#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class Log;

/// One primitive of a composite prop, placed in the prop's own space. Colour, texture and glow left out
/// come from the renderer's material, so a door takes the scene's wood and its handle stays brass.
struct PropPart {
    std::string shape = "box";
    glm::mat4 local{1.0f};
    std::optional<Vec4> color;
    std::optional<std::string> texture;
    std::optional<int> seed;
    std::optional<Vec3> emissive;
    float shade = 1;  // multiplies the colour: darker trims and shadowed insets
};

struct PropDef {
    std::vector<PropPart> parts;
};

/// The composite props of assets/props, by file name without extension. Props are made at real size in
/// metres, standing on their origin unless the recipe says otherwise.
class PropLibrary {
public:
    /// Reads every *.json of `dir`; a bad file is skipped with a warning in `log`.
    void LoadFolder(const std::string& dir, Log* log);
    /// Parses one recipe; returns the error or "".
    static std::string Parse(const std::string& text, PropDef& out);
    const PropDef* Find(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, PropDef> props_;
};

}  // namespace eng
