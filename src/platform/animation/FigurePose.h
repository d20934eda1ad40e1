#pragma once
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"

namespace eng {

class Component;
class Engine;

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

/// Works out each articulated figure's pose frame by frame: the motion of the clip its animator plays, or
/// without a clip a walk or a run as fast as the figure moves, its phase following the distance covered.
class FigurePoser {
public:
    /// The pose this frame of the figure that `figure` (a component on the figure's object) draws.
    FigurePose PoseOf(const Engine& engine, const Component& figure);
    /// Forgets the figures not posed in `frame`, so that a new one at a reused address starts afresh.
    void ForgetUnposed(long frame);

private:
    struct Track {
        Vec3 lastPosition{0};
        float phase = 0;
        float speed = 0;
        long frame = -1;
    };
    std::unordered_map<const Component*, Track> tracks_;
};

}  // namespace eng
