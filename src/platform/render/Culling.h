#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace eng {

/// A ball that holds a drawn part: the scene's primitives fit the unit cube, so its centre and half its
/// scaled diagonal.
struct Bounds {
    Vec3 center{0};
    float radius = 0;
    static Bounds OfUnitCube(const glm::mat4& model);
};

/// The six planes of a camera's view volume, inward facing.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProj);
    /// False only when the ball lies wholly outside one plane (what cannot be seen); true when in doubt.
    bool Sees(const Bounds& b) const;

private:
    Vec4 planes_[6];
};

/// A light for the choice below: where it stands, how far it reaches and how bright it is at its source.
struct LightReach {
    Vec3 position{0};
    float range = 0;
    float strength = 1;
};

/// The lights for a part drawn as the unit cube through `model`: at most `max` indices of those whose reach
/// touches the (oriented) box, the brightest at the box first (ties in the given order).
std::vector<int> LightsForPart(const std::vector<LightReach>& lights, const glm::mat4& model, int max);

}  // namespace eng
