#pragma once
#include <string>
#include <vector>

#include "platform/animation/FigurePose.h"
#include "platform/core/Math.h"

namespace eng {

enum class FigurePartRole { Body, Skin, Eye };
struct FigurePart {
    std::string shape;
    glm::mat4 local{1.0f};
    FigurePartRole role = FigurePartRole::Body;
};
/// The limbs of a 1.95 m figure standing on its origin and facing +Z, placed by `pose`.
std::vector<FigurePart> BuildFigure(const FigurePose& pose);

}  // namespace eng
