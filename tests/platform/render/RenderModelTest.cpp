/*
 * Loads small .glb fixtures through LoadModel, ParseModel and ModelCache and compares the
 * resulting model with values known from the fixtures. LoadModel takes a path, while ParseModel
 * takes bytes already in memory and a name to use in messages; on failure both must return null
 * and leave that path or name in the error string. Two of the failure cases are made by editing
 * the bytes of a good file, so they depend on the exact JSON text and chunk layout of arm.glb.
 */
#include "platform/render/Model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "support/TestSupport.h"

namespace eng {
namespace {

std::string Fixture(const std::string& name) {
    return test::FixturePath("models/" + name);
}

TEST(RenderModel, AStaticMeshKeepsItsNodeTriangleWindingAndEmbeddedTexture) {
    std::string error;
    const auto model = LoadModel(Fixture("crate.glb"), error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->nodes.size(), 1u);
    EXPECT_EQ(model->nodes[0].translation, Vec3(0, 2, 0));
    EXPECT_EQ(model->TriangleCount(), 12u);
    const ModelPrimitive& p = model->meshes[0][0];
    // The bounds are in the mesh's own space: the node's translation of (0, 2, 0) is not added to
    // them.
    EXPECT_EQ(p.boundsMin, Vec3(-0.5f));
    EXPECT_EQ(p.boundsMax, Vec3(0.5f));
    // Every triangle still faces the way its normals do once the model is turned into the engine's frame.
    for (size_t i = 0; i < p.indices.size(); i += 3) {
        const Vec3 a = p.vertices[p.indices[i]].position, b = p.vertices[p.indices[i + 1]].position,
                   c = p.vertices[p.indices[i + 2]].position;
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise. Mirroring an axis without also reversing the index order would turn
        // the sign negative; a triangle with no area gives 0 and fails too.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), p.vertices[p.indices[i]].normal), 0)
            << "triangle " << i / 3;
    }
    ASSERT_EQ(model->materials.size(), 1u);
    const ModelMaterial& m = model->materials[0];
    EXPECT_EQ(m.baseColor, Vec4(0.5f, 0.5f, 0.5f, 1));
    ASSERT_EQ(m.image, 0);
    const Pixels& px = model->images[0];
    ASSERT_EQ(px.width, 2);
    ASSERT_EQ(px.height, 2);
    EXPECT_EQ(px.At(0, 0), Vec4(1, 0, 0, 1)) << "red at the top left";
    EXPECT_EQ(px.At(1, 1), Vec4(1, 1, 1, 1)) << "white at the bottom right";
}

TEST(RenderModel, ASkinnedModelKeepsItsBonesWeightsAndClips) {
    std::string error;
    const auto model = LoadModel(Fixture("arm.glb"), error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->skins.size(), 1u);
    EXPECT_EQ(model->skins[0].joints, (std::vector<int>{0, 1}));
    EXPECT_EQ(model->nodes[1].parent, 0);
    EXPECT_EQ(model->order.front(), 0) << "parents come before their children";
    // Skinning blends joint matrices by these weights, so a sum other than 1 would scale the
    // vertex as well as move it.
    for (const ModelVertex& v : model->meshes[0][0].vertices)
        EXPECT_FLOAT_EQ(v.weights.x + v.weights.y + v.weights.z + v.weights.w, 1);
    ASSERT_EQ(model->clips.size(), 2u);
    // The two clips are asked for in different letter case, and an unknown name must give null
    // rather than some default clip.
    EXPECT_FLOAT_EQ(model->FindClip("bend")->length, 1);
    EXPECT_FLOAT_EQ(model->FindClip("LIFT")->length, 2);
    EXPECT_EQ(model->FindClip("Run"), nullptr);
}

// tools/glb_pack.py stores normals, texture coordinates and weights as normalised integers: read back,
// every vertex is its float original within one step of the packing.
TEST(RenderModel, APackedModelReadsAsItsFloatOriginal) {
    for (const char* name : {"crate", "arm"}) {
        std::string error;
        const auto plain = LoadModel(Fixture(std::string(name) + ".glb"), error);
        ASSERT_TRUE(plain) << error;
        const auto packed = LoadModel(Fixture(std::string(name) + "_packed.glb"), error);
        ASSERT_TRUE(packed) << name << ": " << error;
        const ModelPrimitive& a = plain->meshes[0][0];
        const ModelPrimitive& b = packed->meshes[0][0];
        ASSERT_EQ(a.vertices.size(), b.vertices.size()) << name;
        // Vertices are compared by position in the array, so packing must keep their order and
        // count as well as the indices.
        EXPECT_EQ(a.indices, b.indices) << name;
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            const ModelVertex &u = a.vertices[i], &v = b.vertices[i];
            EXPECT_EQ(u.position, v.position) << name << " vertex " << i;
            // If each component is rounded to the nearest step it moves by at most half a step, so
            // three components together move by at most 0.87 of one. The limits below follow the
            // same way from 16-bit texture coordinates and 8-bit weights, while positions and
            // joints must match exactly.
            EXPECT_LT(glm::length(u.normal - v.normal), 1.0f / 127) << name << " vertex " << i;
            EXPECT_LT(glm::length(u.uv - v.uv), 1.0f / 65535) << name << " vertex " << i;
            EXPECT_EQ(u.joints, v.joints) << name << " vertex " << i;
            EXPECT_LT(glm::length(u.weights - v.weights), 1.0f / 255) << name << " vertex " << i;
        }
        EXPECT_EQ(plain->clips.size(), packed->clips.size()) << name;
    }
}

TEST(RenderModel, AFileThatCannotBeReadIsNamedInItsError) {
    const std::string scene = test::FixturePath("render_room.json");
    struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        {Fixture("broken.glb"), "stops in its JSON"},
        {Fixture("missing.glb"), "is not there"},
        {scene, "is a scene, not a model"},
        {test::FixturePath("models"), "is a folder"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(LoadModel(c.path, error), nullptr) << c.why;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.why << ": " << error;
    }
    // A skin naming joints it does not have would send the shader past its matrices.
    std::ifstream in(Fixture("arm.glb"), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Both strings are 14 characters long, the dropped joint being replaced by spaces that JSON
    // ignores. The chunk and file lengths therefore stay right, and the only thing wrong with the
    // file is its joint list.
    const std::string from = R"("joints":[0,1])", to = R"("joints":[0  ])";
    const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(at, bytes.end());
    std::copy(to.begin(), to.end(), at);
    std::string error;
    EXPECT_EQ(ParseModel("arm-one-joint.glb", bytes, error), nullptr);
    EXPECT_NE(error.find("arm-one-joint.glb"), std::string::npos) << error;
    EXPECT_NE(error.find("joint"), std::string::npos) << error;

    // An accessor claiming billions of elements is refused before anything is allocated for it.
    std::ifstream again(Fixture("arm.glb"), std::ios::binary);
    const std::vector<unsigned char> glb((std::istreambuf_iterator<char>(again)), {});
    uint32_t jsonLength = 0;
    // A GLB file has a 12-byte header, then a chunk made of a 4-byte length, a 4-byte type and its
    // data. The JSON length is therefore at byte 12 and its text starts at byte 20.
    std::memcpy(&jsonLength, &glb[12], 4);
    std::string doc(glb.begin() + 20, glb.begin() + 20 + jsonLength);
    const size_t count = doc.find(R"("count":12)");
    ASSERT_NE(count, std::string::npos);
    // The count still fits in 32 bits, so it reads as a valid number. The text grows from 10 to 18
    // characters, which means the chunk must be rebuilt with a new length; the spaces added next
    // keep it a multiple of four, as the format requires.
    doc.replace(count, 10, R"("count":4000000000)");
    while (doc.size() % 4) doc += ' ';
    std::vector<unsigned char> huge(glb.begin(), glb.begin() + 12);
    const uint32_t length = static_cast<uint32_t>(doc.size()), json = 0x4E4F534A;
    huge.insert(huge.end(), reinterpret_cast<const unsigned char*>(&length),
                reinterpret_cast<const unsigned char*>(&length) + 4);
    huge.insert(huge.end(), reinterpret_cast<const unsigned char*>(&json),
                reinterpret_cast<const unsigned char*>(&json) + 4);
    huge.insert(huge.end(), doc.begin(), doc.end());
    huge.insert(huge.end(), glb.begin() + 20 + jsonLength, glb.end());
    // The header holds the length of the whole file at byte 8. It is patched last, when the size
    // is known, so that a wrong total cannot be the reason for the refusal.
    const uint32_t total = static_cast<uint32_t>(huge.size());
    std::memcpy(&huge[8], &total, 4);
    EXPECT_EQ(ParseModel("arm-huge.glb", huge, error), nullptr);
    EXPECT_NE(error.find("arm-huge.glb"), std::string::npos) << error;
}

TEST(RenderModel, TheCacheReadsEachFileOnceAndResolvesSceneAssetPaths) {
    ModelCache cache(test::FixturePath(""));
    // The leading "assets/" is replaced by the cache's root folder, while an absolute path is
    // returned unchanged.
    EXPECT_EQ(cache.Resolve("assets/models/crate.glb"), test::FixturePath("") + "/models/crate.glb");
    EXPECT_EQ(cache.Resolve("/abs/x.glb"), "/abs/x.glb");
    std::string error;
    const auto a = cache.Get("assets/models/crate.glb", error);
    const auto b = cache.Get("models/crate.glb", error);
    ASSERT_TRUE(a) << error;
    // This compares addresses, so both spellings of the path must lead to the same loaded model
    // and not to two equal copies.
    EXPECT_EQ(a, b);
    std::string first, second;
    EXPECT_EQ(cache.Get("assets/models/broken.glb", first), nullptr);
    // A repeated failure must fill the caller's error again: a cache that remembered only the null
    // would leave the second string empty.
    EXPECT_EQ(cache.Get("assets/models/broken.glb", second), nullptr);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace eng
