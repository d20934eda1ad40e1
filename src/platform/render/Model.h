#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/TextureGen.h"

namespace eng {

/// The most joints a skin may have: the shader's joint matrices fit GLES 3.0's least vertex uniform space.
inline constexpr int kMaxModelJoints = 48;

/// One vertex as the GPU takes it; static meshes leave the joints and weights at zero.
struct ModelVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
    Vec4 joints{0};   // indices into the skin's joint list, as floats (GLES 3.0 has no integer attributes
                      // that every driver takes well)
    Vec4 weights{0};  // sum to 1 on a skinned mesh
};

struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise front faces
    int material = -1;
    Vec3 boundsMin{0}, boundsMax{0};  // of the positions as stored (the bind pose for a skinned mesh)
};

struct ModelMaterial {
    std::string name;
    Vec4 baseColor{1};
    int image = -1;  // index into Model::images; -1 for none
    Vec3 emissive{0};
    bool doubleSided = false;
};

/// A node's rest placement and what hangs on it.
struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vec3 translation{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    int mesh = -1;
    int skin = -1;
};

struct ModelSkin {
    std::vector<int> joints;  // node indices
    std::vector<glm::mat4> inverseBind;
};

enum class ChannelPath { Translation, Rotation, Scale };

/// One animated property of one node: key times and values (xyz, or a quaternion's xyzw).
struct ModelChannel {
    int node = -1;
    ChannelPath path = ChannelPath::Translation;
    bool step = false;  // hold each key until the next; else linear (cubic keys keep their values only)
    std::vector<float> times;
    std::vector<Vec4> values;
};

struct ModelClip {
    std::string name;
    float length = 0;  // the last key's time
    std::vector<ModelChannel> channels;
};

/// A glTF 2.0 binary model as the engine keeps it: its node tree, meshes, materials with their decoded
/// base-colour images, skins and clips. Kept on the CPU; the renderer uploads it.
struct Model {
    std::string path;
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the default scene's nodes, parents before children in `order`
    std::vector<int> order;  // every node of the scene, each after its parent
    std::vector<std::vector<ModelPrimitive>> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<Pixels> images;
    std::vector<ModelSkin> skins;
    std::vector<ModelClip> clips;

    /// The clip of that name, compared without case ("Walk" finds "walk"); null if none.
    const ModelClip* FindClip(const std::string& name) const;
    /// Number of triangles in every mesh.
    size_t TriangleCount() const;
};

/// Reads a .glb from memory; `path` names it in errors. Null with `error` saying why ("PATH: ...").
std::shared_ptr<const Model> ParseModel(const std::string& path, const std::vector<unsigned char>& bytes,
                                        std::string& error);
/// Reads a .glb file (at most 16 MB, a regular file).
std::shared_ptr<const Model> LoadModel(const std::string& path, std::string& error);

/// The models loaded so far, one per file: every renderer of a file shares it, and a file that failed is
/// not read again (its error is kept).
class ModelCache {
public:
    explicit ModelCache(std::string assetsDir = {}) : assetsDir_(std::move(assetsDir)) {}
    /// Where a scene's model path lies: "assets/models/x.glb" under the assets folder the engine uses.
    std::string Resolve(const std::string& scenePath) const;
    /// The model, or null with the error (the same each time for a file that failed).
    std::shared_ptr<const Model> Get(const std::string& scenePath, std::string& error);

private:
    std::string assetsDir_;
    std::mutex mutex_;
    std::map<std::string, std::pair<std::shared_ptr<const Model>, std::string>> loaded_;
};

}  // namespace eng
