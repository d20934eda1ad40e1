#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Culling.h"

namespace eng {
namespace {

TEST(RenderCulling, BoundsHoldTheScaledCube) {
    const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), Vec3(1, 2, 3)), Vec3(2, 4, 4));
    const Bounds b = Bounds::OfUnitCube(m);
    EXPECT_NEAR(glm::distance(b.center, Vec3(1, 2, 3)), 0, 1e-5f);
    EXPECT_NEAR(b.radius, 3.0f, 1e-5f) << "half the diagonal of a 2 x 4 x 4 box";
}

TEST(RenderCulling, TheViewVolumeKeepsWhatCanBeSeenAndWhatStraddlesItsEdges) {
    // Looking down -Z from the origin, 90 degrees across, 0.1 to 50 m.
    const Frustum f(glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 50.0f));
    struct Case {
        Vec3 center;
        float radius;
        bool seen;
    };
    const Case cases[] = {
        {{0, 0, -5}, 0.5f, true},    // straight ahead
        {{0, 0, 5}, 0.5f, false},    // behind
        {{0, 0, 0.3f}, 0.5f, true},  // around the eye
        {{-8, 0, -5}, 0.5f, false},  // far off to the left
        {{-5.5f, 0, -5}, 1, true},   // across the left edge
        {{0, 9, -5}, 1, false},      // above
        {{0, 0, -60}, 5, false},     // past the far plane
        {{0, 0, -52}, 5, true},      // reaching back over it
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Sees({c.center, c.radius}), c.seen)
            << c.center.x << " " << c.center.y << " " << c.center.z;
}

TEST(RenderCulling, OnlyLightsThatReachAPartLightIt) {
    // A 1.2 m cube at x = 2.5.
    const glm::mat4 cube = glm::scale(glm::translate(glm::mat4(1), Vec3(2.5f, 0, 0)), Vec3(1.2f));
    const std::vector<LightReach> lights = {{{0, 0, 0}, 2}, {{10, 0, 0}, 3}, {{4, 0, 0}, 1}, {{3, 0, 0}, 5}};
    const auto sorted = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(LightsForPart(lights, cube, 8)), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(LightsForPart(lights, glm::translate(glm::mat4(1), Vec3(20, 0, 0)), 8), (std::vector<int>{}));
    EXPECT_EQ(LightsForPart(lights, cube, 2).size(), 2u) << "at most max";
}

TEST(RenderCulling, APartTakesTheLightsBrightestAtItsBoxNotAtItsBall) {
    // A wall 10 m long (x), 3 m high, 0.2 m thick, centred on the origin: its ball reaches 5.4 m out.
    const glm::mat4 wall = glm::scale(glm::mat4(1), Vec3(10, 3, 0.2f));
    struct Case {
        const char* what;
        std::vector<LightReach> lights;
        int max;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"a lamp 2 m in front of the wall's middle reaches it; one 2 m off the face but 3 m past its end "
         "does not, though it reaches the ball",
         {{{0, 0, 2.1f}, 3}, {{8, 0, 2.1f}, 3}},
         4,
         {0}},
        {"a lamp 1.5 m off the rotated end of the wall reaches it",
         {{{0, 0, 0}, 1}, {{6.5f, 0, 0}, 2}},
         4,
         {0, 1}},
        {"the brighter light at the wall goes first, whatever the order given",
         {{{0, 0, 1}, 4, 0.2f}, {{3, 0, 1}, 4, 3}, {{-3, 0, 2}, 4, 1}},
         4,
         {1, 2, 0}},
        {"a strong light further off beats a faint near one when only two fit",
         {{{0, 0, 0.5f}, 4, 0.05f}, {{1, 0, 2}, 6, 2}, {{-2, 0, 1}, 6, 1}, {{4, 0, 1.5f}, 6, 0.5f}},
         2,
         {1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(LightsForPart(c.lights, wall, c.max), c.want) << c.what;
    // Turned a quarter round, the same wall runs along z: the lamp off its old end is now off its face.
    const glm::mat4 turned = glm::rotate(glm::mat4(1), glm::radians(90.0f), Vec3(0, 1, 0)) *
                             glm::scale(glm::mat4(1), Vec3(10, 3, 0.2f));
    EXPECT_EQ(LightsForPart({{{6, 0, 2.1f}, 3}}, turned, 4), (std::vector<int>{})) << "6 m from the face";
    EXPECT_EQ(LightsForPart({{{2.1f, 0, 4}, 3}}, turned, 4), (std::vector<int>{0})) << "2 m off the face";
}

}  // namespace
}  // namespace eng
