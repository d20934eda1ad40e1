#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Error.h"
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

    // As written; Check turns them into `local` and `color`.
    Vec3 position{0}, rotation{0}, scale{1};
    std::vector<float> colorGiven;

    static void Describe(TypeInfo<PropPart>& t);
    void Check(const nlohmann::json& data, LoadContext& c);
};

struct PropDef {
    std::string about;  // what the prop is, for its author
    std::vector<PropPart> parts;
    /// A model drawn in place of parts ("assets/models/door.glb"), built in the prop's own space.
    std::string model;
    static void Describe(TypeInfo<PropDef>& t);
    void Check(const nlohmann::json& data, LoadContext& c);
};

/// The props of assets/props, by file name without extension: a model, or a composite of primitives.
/// Props are made at real size in metres, standing on their origin unless the recipe says otherwise.
class PropLibrary {
public:
    /// Reads every *.json of `dir`; a bad file is skipped with a warning in `log`.
    void LoadFolder(const std::string& dir, Log* log);
    /// Reads one recipe, the text of `file`.
    static Error Parse(const std::string& text, const std::string& file, PropDef& out);
    const PropDef* Find(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, PropDef> props_;
};

}  // namespace eng
