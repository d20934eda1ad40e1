#pragma once
#include <memory>
#include <string>

#include "platform/core/TypeInfo.h"

namespace eng {

class Scene;
class EngineCore;

/// Builds a scene from its JSON file in steps, so a load can spread over frames:
///   {"name": ..., "templates": {NAME: OBJECT}, "objects": [OBJECT...]}
///   OBJECT = {"name", "template"?, "tag"?, "layer"?, "active"?, "position"?, "rotation"? (Euler degrees),
///             "scale"?, "components": [{"type": T, "enabled"?: bool, FIELD: VALUE...}],
///             "override"?: {T: {FIELD: VALUE}}, "children": [OBJECT...]}
/// Placements are local to the parent. References are resolved once every object exists; any error stops
/// the load with one message naming the file, the object, the component and the field.
class SceneBuild {
public:
    SceneBuild(EngineCore& engine, Scene& scene, std::string file);
    ~SceneBuild();
    /// Reads and parses the file. False on an error.
    bool Parse();
    /// Parses from text instead of the file.
    bool ParseText(const std::string& text);
    /// Builds up to `maxObjects` more objects; after the last one, resolves references. Returns true when
    /// the scene is complete (check error()).
    bool Step(size_t maxObjects);
    /// 0..1: how much of the scene is built.
    float progress() const;
    bool done() const { return done_; }
    const std::string& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool done_ = false;
};

/// Parses and builds a whole scene at once. Returns the error, or an empty string.
std::string BuildScene(EngineCore& engine, Scene& scene, const std::string& file);
std::string BuildSceneFromText(EngineCore& engine, Scene& scene, const std::string& text,
                               const std::string& name);

}  // namespace eng
