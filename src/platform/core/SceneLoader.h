#pragma once
#include <memory>
#include <string>

#include "platform/core/Error.h"
#include "platform/core/TypeInfo.h"

namespace eng {

class Scene;
class EngineCore;

/// Builds a scene from its JSON file in steps, so a load can spread over frames:
///   {"name": ..., "prefabs": {NAME: OBJECT}, "objects": [OBJECT...]}
///   OBJECT = {"name", "prefab"?, "tag"?, "layer"?, "active"?, "position"?, "rotation"? (Euler degrees),
///             "scale"?, "components": [{"type": T, "enabled"?: bool, FIELD: VALUE...}],
///             "override"?: {T: {FIELD: VALUE}}, "children": [OBJECT...]}
/// A prefab is an OBJECT that others build on: one of the scene's own "prefabs", else the file
/// prefabs/NAME.json beside the scene, which may itself name a prefab and hold instances of others. An
/// instance's keys replace the prefab's; its "components" are added to the prefab's; its "override" patches
/// the fields of the prefab's components of each type, an object value (a material) merged key by key; its
/// children merge with the prefab's children of the same name and the others are added.
/// Placements are local to the parent. References are resolved once every object exists; any error stops
/// the load with one message naming the file and line, the object, the component and the field.
class SceneBuild {
public:
    SceneBuild(EngineCore& engine, Scene& scene, std::string file);
    ~SceneBuild();
    /// Reads and parses the file and the prefabs it uses. False on an error.
    bool Parse();
    /// Parses from text instead of the file (prefabs come from the folder the file's name would lie in).
    bool ParseText(const std::string& text);
    /// Builds up to `maxObjects` more objects; after the last one, resolves references. Returns true when
    /// the scene is complete (check error()).
    bool Step(size_t maxObjects);
    /// 0..1: how much of the scene is built.
    float progress() const;
    bool done() const { return done_; }
    const Error& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool done_ = false;
};

/// A component that adds objects to the scene from its fields while the scene is built (a room's walls from
/// its size and doorways). They become the first children of its object, built before the children the
/// file lists, so the rest of the load, the game and the state dump see them as if the file had listed
/// them. `ctx` takes the errors; the objects built before this one are in the scene already.
class SceneGenerator {
public:
    virtual ~SceneGenerator() = default;
    virtual void Generate(Scene& scene, LoadContext& ctx) = 0;
};

/// Parses and builds a whole scene at once; a failure names the file, line and place.
Error BuildScene(EngineCore& engine, Scene& scene, const std::string& file);
Error BuildSceneFromText(EngineCore& engine, Scene& scene, const std::string& text, const std::string& name);

/// The line (from 1) of each object member's key and each list element in `text`, which `root` was parsed
/// from; errors name it.
void IndexJsonLines(const std::string& text, const json& root, std::unordered_map<const json*, int>& lines);

}  // namespace eng
