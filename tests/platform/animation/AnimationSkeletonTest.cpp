#include "platform/animation/Skeleton.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include "support/TestSupport.h"

namespace eng {
namespace {

std::shared_ptr<const Model> Arm() {
    std::string error;
    auto m = LoadModel(test::FixturePath("models/arm.glb"), error);
    EXPECT_TRUE(m) << error;
    return m;
}

// Where a vertex of the arm goes under a pose, as the shader moves it.
Vec3 Skinned(const Model& m, const ModelPose& pose, const ModelVertex& v) {
    const std::vector<glm::mat4> joints = JointMatrices(m, 0, NodeMatrices(m, pose));
    glm::mat4 skin(0.0f);
    for (int k = 0; k < 4; ++k) skin += v.weights[k] * joints[static_cast<size_t>(v.joints[k])];
    return Vec3(skin * Vec4(v.position, 1));
}

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(glm::distance(a, b), 0, 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

TEST(AnimationSkeleton, JointMatricesMoveTheVerticesAsTheClipsSayAtAGivenTime) {
    const auto m = Arm();
    ASSERT_TRUE(m);
    const auto& verts = m->meshes[0][0].vertices;
    // The ring at the top (on the forearm), the middle ring (half on each bone) and the bottom ring's first
    // vertex, which sits 0.1 m out along the engine's -X (the file's +X, mirrored).
    const ModelVertex top = verts[8], middle = verts[4], bottom = verts[0];
    ASSERT_EQ(top.position, Vec3(-0.1f, 2, 0));

    const ModelPose rest = RestPose(*m);
    ExpectNear(Skinned(*m, rest, top), top.position, "the rest pose is the bind pose");

    // The forearm turns about the elbow, 1 m up: +45 deg about the file's Z half-way, which in the engine's
    // mirrored frame swings the top towards +X.
    const glm::mat4 bend = glm::translate(glm::mat4(1), Vec3(0, 1, 0)) *
                           glm::mat4_cast(glm::angleAxis(glm::radians(-45.0f), Vec3(0, 0, 1))) *
                           glm::translate(glm::mat4(1), Vec3(0, -1, 0));
    struct Case {
        const char* clip;
        float t;
        Vec3 top, bottom;
    } cases[] = {
        {"Bend", 0.5f, Vec3(bend * Vec4(top.position, 1)), bottom.position},
        {"Lift", 1.0f, {-0.1f, 2.5f, 0}, {-0.1f, 0.5f, 0}},
        {"Lift", 5.0f, {-0.1f, 3, 0}, {-0.1f, 1, 0}},  // held at its end
    };
    EXPECT_GT(cases[0].top.x, 0.5f);
    for (const Case& c : cases) {
        ModelPose pose = RestPose(*m);
        SampleClip(*m->FindClip(c.clip), c.t, pose);
        const std::string at = std::string(c.clip) + " at " + std::to_string(c.t);
        ExpectNear(Skinned(*m, pose, top), c.top, at + ", the top");
        ExpectNear(Skinned(*m, pose, bottom), c.bottom, at + ", the bottom");
    }
    // The middle ring weighs half on each bone: half-way between where each alone would take it.
    ModelPose bent = RestPose(*m);
    SampleClip(*m->FindClip("Bend"), 1.0f, bent);
    const Vec3 elbowTurned = Vec3(bend * bend * Vec4(middle.position, 1));
    ExpectNear(Skinned(*m, bent, middle), (middle.position + elbowTurned) * 0.5f, "the middle ring");
}

}  // namespace
}  // namespace eng
