/*
 * Checks generated meshes, figure poses and prop recipes by their numbers, without drawing
 * anything. The mesh tests pass their results through ExpectConsistent, which tests the indices
 * before using them to look up vertices. The figure tests follow the path from clip name to
 * motion, from motion to pose, and from pose to placed parts. The prop tests parse recipe text
 * into a PropDef and then load the whole shipped folder, where a single warning is a failure.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/Figure.h"
#include "platform/render/MeshGen.h"
#include "platform/render/PropLibrary.h"

namespace eng {
namespace {

// A mesh with its expected counts; indices counts single entries, three to a triangle.
struct MeshCase {
    const char* name;
    MeshData mesh;
    size_t vertices, indices;
};

// Every triangle must face the way its vertices' normals point, or back-face culling eats the surface.
void ExpectConsistent(const MeshData& m, const char* name) {
    // These two checks are ASSERT because the loops below index vertices with these values. A
    // failure leaves this helper only, and the calling test goes on.
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << name;
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
    int backwards = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                   c = m.vertices[m.indices[t + 2]].position;
        // The cross product points to the side from which a, b, c run counterclockwise. The three
        // normals are summed and not averaged, as only the sign of the dot product matters. A
        // triangle with no area gives 0 and counts as backwards too.
        const Vec3 face = glm::cross(b - a, c - a);
        const Vec3 n = m.vertices[m.indices[t]].normal + m.vertices[m.indices[t + 1]].normal +
                       m.vertices[m.indices[t + 2]].normal;
        if (glm::dot(face, n) <= 0) ++backwards;
    }
    EXPECT_EQ(backwards, 0) << name;
}

TEST(RenderMesh, PrimitivesHaveExpectedSizeAndOutwardFacingTriangles) {
    // The plane has 5 x 5 = 25 vertices and 4 x 4 x 2 = 32 triangles, so 96 indices. The sphere
    // repeats its seam, giving 9 x 13 = 117 vertices. Its cells at the two poles need one triangle
    // instead of two, so 192 - 24 = 168 triangles remain, or 504 indices.
    const MeshCase cases[] = {
        {"box", MakeBox(), 24, 36},
        {"plane", MakePlane(4), 25, 96},
        {"cylinder", MakeCylinder(16), 17 * 2 + 2 * 18, 16 * 6 + 2 * 16 * 3},
        {"sphere", MakeSphere(8, 12), 9 * 13, (8 * 12 * 2 - 2 * 12) * 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mesh.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(c.mesh.indices.size(), c.indices) << c.name;
        ExpectConsistent(c.mesh, c.name);
        for (const MeshVertex& v : c.mesh.vertices) {
            // Every primitive stays within half a unit of the origin, so the scale of a placement
            // is directly the size of the part.
            for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(v.position[k]), 0.5f + 1e-5f) << c.name;
        }
    }
    // Closed solids: normals point away from the centre.
    for (const MeshData& m : {MakeBox(), MakeSphere()})
        for (const MeshVertex& v : m.vertices) EXPECT_GT(glm::dot(v.normal, v.position), 0);
}

TEST(RenderMesh, AppendedPartsFollowTheirPlacementIncludingNormals) {
    MeshData out;
    AppendMesh(out, MakeBox(), glm::mat4(1));
    // Applied from right to left: squash, turn, then move. The uneven scale matters, because
    // normals put through the same matrix as positions would tilt and change length.
    const glm::mat4 m = glm::translate(glm::mat4(1), Vec3(2, 0, 0)) *
                        glm::rotate(glm::mat4(1), glm::radians(90.0f), Vec3(0, 1, 0)) *
                        glm::scale(glm::mat4(1), Vec3(1, 4, 0.25f));
    AppendMesh(out, MakeBox(), m);
    ASSERT_EQ(out.vertices.size(), 48u);
    ASSERT_EQ(out.indices.size(), 72u);
    // The first box takes 24 vertices and 36 indices, so entry 36 is the second box's first index,
    // and it must be shifted by 24.
    EXPECT_EQ(out.indices[36], 24u);
    ExpectConsistent(out, "two boxes");
    // The second box's +X face turned to -Z; its normals stay unit length despite the squash.
    EXPECT_NEAR(out.vertices[24].normal.z, -1, 1e-5f);
    // The depth of 0.25 reaches 0.125 either side of the centre; the quarter turn lays it along x,
    // and the move adds 2.
    EXPECT_NEAR(out.vertices[24].position.x, 2 + 0.125f, 1e-5f);
}

// A product below zero needs two non-zero angles of opposite sign, so a figure with still legs
// fails as well.
TEST(RenderFigure, WalkAndRunSwingTheLegsInOppositePhase) {
    for (FigureMotion m : {FigureMotion::Walk, FigureMotion::Run}) {
        const FigurePose p = PoseFigure(m, 0.15f);
        EXPECT_LT(p.hip[0] * p.hip[1], 0) << "legs swing apart";
        EXPECT_LT(p.hip[0] * p.shoulder[0], 0) << "an arm swings against its leg";
        // Knees bend one way only, so neither angle may go negative.
        EXPECT_GE(p.knee[0], 0);
        EXPECT_GE(p.knee[1], 0);
    }
    EXPECT_GT(std::abs(PoseFigure(FigureMotion::Run, 0.15f).hip[0]),
              std::abs(PoseFigure(FigureMotion::Walk, 0.15f).hip[0]));
    // The blow: the right arm goes overhead during the wind-up.
    EXPECT_GT(PoseFigure(FigureMotion::Attack, 0.4f).shoulder[1], 150);
    EXPECT_GT(PoseFigure(FigureMotion::Kill, 1.0f).shoulder[0], 70) << "reaches for the victim";
}

// The word may stand anywhere in the name, as in "ChaseLoop" or "wander_slow". An empty or unknown
// name falls back to Idle.
TEST(RenderFigure, ClipNamesChooseTheMotion) {
    const std::pair<const char*, FigureMotion> cases[] = {
        {"Walk", FigureMotion::Walk},      {"wander_slow", FigureMotion::Walk},
        {"Run", FigureMotion::Run},        {"ChaseLoop", FigureMotion::Run},
        {"Attack1", FigureMotion::Attack}, {"KillPlayer", FigureMotion::Kill},
        {"", FigureMotion::Idle},          {"Stand", FigureMotion::Idle},
    };
    for (auto& [name, m] : cases) EXPECT_EQ(MotionFromClipName(name), m) << name;
}

// Puts the eight corners of each part's unit cube through its matrix and keeps the lowest and
// highest y over the whole figure.
TEST(RenderFigure, StandsOnTheGroundAtAboutHumanHeight) {
    const auto parts = BuildFigure(PoseFigure(FigureMotion::Idle, 0));
    // Start the wrong way round, so that the first corner replaces both.
    float lo = 1e9f, hi = -1e9f;
    int eyes = 0;
    for (const FigurePart& p : parts) {
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f})
                for (float sz : {-0.5f, 0.5f}) {
                    const float y = (p.local * Vec4(sx, sy, sz, 1)).y;
                    lo = std::min(lo, y);
                    hi = std::max(hi, y);
                }
        // The comparison adds 1 for an eye and 0 for other parts.
        eyes += p.role == FigurePartRole::Eye;
    }
    EXPECT_NEAR(lo, 0, 0.06f);
    EXPECT_GT(hi, 1.75f);
    EXPECT_LT(hi, 2.05f);
    EXPECT_EQ(eyes, 2);
}

TEST(RenderProps, RecipesParseAndBadOnesSayWhereAndWhy) {
    // Reused for every Parse below, which shows that a call does not keep parts from the one
    // before.
    PropDef def;
    ASSERT_EQ(PropLibrary::Parse(R"({"parts": [
        {"shape": "box", "position": [0, 1, 0], "scale": [1, 2, 0.05]},
        {"shape": "cylinder", "position": [0.4, 1, 0.05], "color": [0.8, 0.6, 0.2], "texture": "metal", "shade": 0.5}]})",
                                 "prop.json", def)
                  .text(),
              "");
    ASSERT_EQ(def.parts.size(), 2u);
    EXPECT_FALSE(def.parts[0].color.has_value()) << "left to the renderer's material";
    EXPECT_EQ(*def.parts[1].texture, "metal");
    EXPECT_FLOAT_EQ(def.parts[1].shade, 0.5f);
    // The top of the box, y = 0.5, is scaled by 2 to 1 and then raised by the position's 1, which
    // makes 2.
    EXPECT_NEAR((def.parts[0].local * Vec4(0, 0.5f, 0, 1)).y, 2, 1e-5f);
    ASSERT_EQ(PropLibrary::Parse(R"({"model": "assets/models/door.glb"})", "prop.json", def).text(), "");
    EXPECT_EQ(def.model, "assets/models/door.glb");
    EXPECT_TRUE(def.parts.empty()) << "a model needs no parts, and a reused def keeps none";

    // Each says the file, the line of the value at fault and its field.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"parts": []})", "prop.json:1: a prop needs a model or at least one part"},
        {R"({"model": 3})", "prop.json:1: field 'model': expected a string"},
        {"{\"parts\": [\n{\"shape\": \"teapot\"}]}",
         "prop.json:2: field 'parts[0]': unknown part shape 'teapot'"},
        {"{\"parts\": [\n{\"shape\": \"box\",\n\"position\": [1, 2]}]}",
         "prop.json:3: field 'parts[0].position': expected a 3-component vector, got [1, 2]"},
        {"{\"parts\": [{},\n{\"colour\": [1, 0, 0]}]}",
         "prop.json:2: field 'parts[1]': unknown field 'colour'"},
        {"{\"parts\": [\n{\"color\": [1, 0]}]}",
         "prop.json:2: field 'parts[0]': 'color' needs 3 or 4 numbers"},
        {"{\"parts\": [\n{\"seed\": 1.5}]}",
         "prop.json:2: field 'parts[0].seed': expected an integer, got 1.5"},
        {"{\"parts\":\n[", "prop.json:2: not valid JSON"},
    };
    // rfind from position 0 can match only at the start, so the message must begin with the
    // expected text and may go on with more detail.
    for (auto& [text, why] : bad)
        EXPECT_EQ(PropLibrary::Parse(text, "prop.json", def).text().rfind(why, 0), 0u)
            << PropLibrary::Parse(text, "prop.json", def).text();
}

TEST(RenderProps, ShippedPropsAllLoad) {
    PropLibrary lib;
    Log log;
    LogCapture warnings(log);
    lib.LoadFolder(std::string(HE_SOURCE_DIR) + "/assets/props", &log);
    // Each warning becomes a failure with its own text, so one run lists every faulty recipe.
    for (const LogLine& l : warnings.Lines()) ADD_FAILURE() << l.text;
    for (const char* name : {"door", "wardrobe", "fireplace", "candle", "drawer", "vent", "padlock", "bars",
                             "valve", "hatch", "key", "screwdriver", "water"})
        EXPECT_NE(lib.Find(name), nullptr) << name;
}

}  // namespace
}  // namespace eng
