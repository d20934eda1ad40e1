#include <gtest/gtest.h>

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
    const std::vector<LightReach> lights = {{{0, 0, 0}, 2}, {{10, 0, 0}, 3}, {{4, 0, 0}, 1}, {{3, 0, 0}, 5}};
    EXPECT_EQ(LightsReaching(lights, {{2.5f, 0, 0}, 0.6f}, 8), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(LightsReaching(lights, {{20, 0, 0}, 1}, 8), (std::vector<int>{}));
    EXPECT_EQ(LightsReaching(lights, {{2.5f, 0, 0}, 0.6f}, 2), (std::vector<int>{0, 2}))
        << "at most max, in order";
}

}  // namespace
}  // namespace eng
