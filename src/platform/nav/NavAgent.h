#pragma once
#include <optional>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

class NavMeshWorld;

/// Walks its object along the navigation mesh to a destination. The object's origin stands `baseOffset`
/// above the mesh. Movement runs after the frame's updates (late update), on game time, so a destination set
/// in any update is followed in the same frame. The agent accelerates to `speed`, brakes to stop at
/// `stoppingDistance` short of the end, and turns toward its travel at `angularSpeed`.
class NavAgent final : public Component {
public:
    float speed = 3.5f;          // metres per second
    float angularSpeed = 360;    // degrees per second
    float acceleration = 8;      // metres per second squared
    float stoppingDistance = 0;  // metres short of the destination
    bool autoBraking = true;
    bool updateRotation = true;
    float baseOffset = 0;
    /// Holds the agent where it is; the path is kept and followed again once cleared.
    bool isStopped = false;

    /// Plans a path to the mesh point nearest `target` now. False, with no path, when no mesh is near the
    /// agent or the target; a target that cannot be reached gives a path to the closest reachable point.
    bool SetDestination(Vec3 target);
    /// Drops the path; the agent stops where it is.
    void ResetPath();
    /// Moves the agent to the mesh point nearest `position` at once, dropping its path. False, unmoved, when
    /// no mesh lies within 2 m.
    bool Warp(Vec3 position);

    /// Path length left from where the agent stands to the end of its path; 0 without a path.
    float remainingDistance() const;
    /// A path is held (also once arrived, until ResetPath, Warp or a failed SetDestination).
    bool hasPath() const { return hasPath_; }
    /// The path ends short of the destination asked for, which cannot be reached.
    bool pathPartial() const { return hasPath_ && partial_; }
    /// Holds a path and stands within stoppingDistance of its end.
    bool arrived() const;
    /// World units per second over the last frame's move.
    Vec3 velocity() const { return velocity_; }
    /// The point last asked for with SetDestination.
    Vec3 destination() const { return destination_; }
    /// The corners still ahead, the end of the path last.
    std::vector<Vec3> corners() const;

    static void Describe(TypeInfo<NavAgent>& t);

protected:
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    Vec3 Feet() const;
    bool Replan();
    void TurnToward(const Vec3& direction, float dt);

    std::vector<Vec3> corners_;
    size_t next_ = 0;  // the corner being walked to
    Vec3 destination_{0.0f};
    Vec3 velocity_{0.0f};
    std::optional<Vec3> placed_;  // where the last move left the agent's feet
    float currentSpeed_ = 0;
    int stuckFrames_ = 0;
    bool hasPath_ = false;
    bool partial_ = false;
    bool warnedOffMesh_ = false;
};

}  // namespace eng
