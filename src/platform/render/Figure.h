#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

enum class FigureMotion { Idle, Walk, Run, Attack, Kill };

/// Joint angles of the articulated figure, in degrees (positive swings a limb forward), plus the body's
/// bob and lean.
struct FigurePose {
    float hip[2]{0, 0};       // left, right
    float knee[2]{0, 0};      // bend, always >= 0
    float shoulder[2]{0, 0};  // forward swing; 180 is straight up
    float elbow[2]{0, 0};     // bend, always >= 0
    float spine = 0;          // forward lean
    float head = 0;           // nod down
    float bob = 0;            // metres up
};

/// The motion an animation clip shows, from its name ("Walk", "chase_run", "Attack", "KillPlayer"...);
/// Idle for a name that means none of them.
FigureMotion MotionFromClipName(const std::string& clip);
/// The pose at `t` seconds into a motion: walk and run cycle, attack swings once per second, kill grabs.
FigurePose PoseFigure(FigureMotion motion, float t);

enum class FigurePartRole { Body, Skin, Eye };
struct FigurePart {
    std::string shape;
    glm::mat4 local{1.0f};
    FigurePartRole role = FigurePartRole::Body;
};
/// The limbs of a 1.95 m figure standing on its origin and facing +Z, placed by `pose`.
std::vector<FigurePart> BuildFigure(const FigurePose& pose);

}  // namespace eng
