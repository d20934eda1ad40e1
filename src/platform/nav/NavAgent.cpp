#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshWorld.h"

namespace eng {

namespace {
// Frames of little headway before the path is planned again from where the agent stands.
constexpr int kStuckFrames = 10;
constexpr float kWarpSearch = 2.0f;
// A leg that ends this close to its corner stands on it: the next leg starts from the corner itself.
constexpr float kCornerSnap = 0.01f;
}  // namespace

Vec3 NavAgent::Feet() const {
    return transform().position() - Vec3(0, baseOffset, 0);
}

bool NavAgent::Replan() {
    NavPath path;
    auto* nav = engine().Get<NavMeshWorld>();
    if (!nav || !nav->FindPath(Feet(), destination_, path)) {
        ResetPath();
        return false;
    }
    corners_ = std::move(path.corners);
    next_ = 1;  // the first corner is where the agent stands
    partial_ = path.status == NavPathStatus::Partial;
    hasPath_ = true;
    stuckFrames_ = 0;
    return true;
}

bool NavAgent::SetDestination(Vec3 target) {
    // Asking again for the same point (a chase does so every frame) keeps the path being walked.
    if (hasPath_ && glm::distance(target, destination_) < 0.01f) return true;
    destination_ = target;
    return Replan();
}

void NavAgent::ResetPath() {
    corners_.clear();
    next_ = 0;
    hasPath_ = false;
    partial_ = false;
    currentSpeed_ = 0;
    velocity_ = Vec3(0.0f);
}

bool NavAgent::Warp(Vec3 position) {
    NavMeshHit hit;
    auto* nav = engine().Get<NavMeshWorld>();
    if (!nav || !nav->SamplePosition(position, kWarpSearch, hit)) return false;
    ResetPath();
    transform().SetPosition(hit.position + Vec3(0, baseOffset, 0));
    return true;
}

float NavAgent::remainingDistance() const {
    if (!hasPath_ || next_ >= corners_.size()) return 0;
    float d = glm::distance(Feet(), corners_[next_]);
    for (size_t i = next_ + 1; i < corners_.size(); ++i) d += glm::distance(corners_[i - 1], corners_[i]);
    return d;
}

bool NavAgent::arrived() const {
    return hasPath_ && remainingDistance() <= stoppingDistance + 1e-3f;
}

std::vector<Vec3> NavAgent::corners() const {
    if (next_ >= corners_.size()) return {};
    return {corners_.begin() + static_cast<long>(next_), corners_.end()};
}

void NavAgent::TurnToward(const Vec3& direction, float dt) {
    const Vec3 flat(direction.x, 0, direction.z);
    if (glm::dot(flat, flat) < 1e-10f) return;
    const Vec3 f = transform().forward();
    const float current = std::atan2(f.x, f.z) * 180.0f / kPi;
    const float wanted = std::atan2(flat.x, flat.z) * 180.0f / kPi;
    const float maxTurn = std::max(angularSpeed, 0.0f) * dt;
    const float delta = std::clamp(WrapAngle180(wanted - current), -maxTurn, maxTurn);
    transform().SetRotation(EulerToQuat(Vec3(0, current + delta, 0)));
}

void NavAgent::OnDisable() {
    ResetPath();
}

void NavAgent::OnLateUpdate() {
    const float dt = time().deltaTime;
    if (dt <= 0) return;
    const float left = remainingDistance() - stoppingDistance;
    if (!hasPath_ || isStopped || left <= 1e-4f) {
        currentSpeed_ = 0;
        velocity_ = Vec3(0.0f);
        return;
    }

    // Accelerate toward top speed; with braking, no faster than still allows stopping in what is left.
    float wanted = std::max(speed, 0.0f);
    if (autoBraking && acceleration > 0) wanted = std::min(wanted, std::sqrt(2.0f * acceleration * left));
    currentSpeed_ = acceleration > 0 && currentSpeed_ < wanted
                        ? std::min(wanted, currentSpeed_ + acceleration * dt)
                        : wanted;
    const float step = std::min(currentSpeed_ * dt, left);

    const Vec3 feet = Feet();
    auto* nav = engine().Get<NavMeshWorld>();
    // Settling onto the mesh (first steps, after being placed by hand) is no climb: count it across only.
    const bool settled = placed_ && glm::distance(feet, *placed_) < 1e-3f;
    auto travel = [&](const Vec3& from, const Vec3& to) {
        return settled ? to - from : Vec3(to.x - from.x, 0, to.z - from.z);
    };
    // One surface move per leg between corners: a single move from here to a point past a corner cuts it,
    // and where a wall ends at that corner the cut is blocked, every frame again.
    Vec3 out = feet;
    float budget = step;
    bool movedAny = false;
    while (budget > 1e-6f && next_ < corners_.size()) {
        const Vec3 c = corners_[next_];
        const float d = glm::distance(out, c);
        const bool reaches = d <= budget;
        const Vec3 aim = reaches ? c : out + (c - out) * (budget / d);
        Vec3 got;
        if (!nav || !nav->MoveAlongSurface(out, aim, got)) {
            if (movedAny) break;
            if (!warnedOffMesh_)
                log().Warning("NavAgent '" + gameObject().name + "' is not on the navigation mesh");
            warnedOffMesh_ = true;
            velocity_ = Vec3(0.0f);
            return;
        }
        movedAny = true;
        // Corners are joined by straight lines, the surface between them may bend (onto a ramp): keep the
        // true distance covered within the leg.
        const float leg = std::min(d, budget);
        if (const float g = glm::length(travel(out, got)); g > leg + 1e-5f && leg > 0)
            nav->MoveAlongSurface(out, out + (aim - out) * (leg / g), got);
        budget -= leg;
        const bool atCorner = reaches && glm::length(Vec3(got.x - c.x, 0, got.z - c.z)) < kCornerSnap;
        out = atCorner ? c : got;
        if (!atCorner) break;  // the step ends on this leg, or a wall holds the agent short of the corner
        ++next_;
    }
    warnedOffMesh_ = false;
    const Vec3 moved = out - feet;
    if (updateRotation) TurnToward(moved, dt);
    transform().SetPosition(out + Vec3(0, baseOffset, 0));
    velocity_ = travel(feet, out) / dt;
    placed_ = out;

    // Pushed off the corridor (a wall edge, a warp by someone else): plan again from here.
    const Vec3 flat(moved.x, 0, moved.z);
    stuckFrames_ = glm::length(flat) < 0.25f * step ? stuckFrames_ + 1 : 0;
    if (stuckFrames_ >= kStuckFrames) Replan();
}

void NavAgent::Describe(TypeInfo<NavAgent>& t) {
    t.Field<&NavAgent::speed>("speed", Limits{0})
        .Field<&NavAgent::angularSpeed>("angularSpeed", Limits{0})
        .Field<&NavAgent::acceleration>("acceleration", Limits{0})
        .Field<&NavAgent::stoppingDistance>("stoppingDistance", Limits{0})
        .Field<&NavAgent::autoBraking>("autoBraking")
        .Field<&NavAgent::updateRotation>("updateRotation")
        .Field<&NavAgent::baseOffset>("baseOffset")
        .Field<&NavAgent::isStopped>("isStopped")
        .Op<&NavAgent::SetDestination>("SetDestination")
        .Op<&NavAgent::ResetPath>("ResetPath")
        .Op<&NavAgent::Warp>("Warp")
        .Op<&NavAgent::remainingDistance>("remainingDistance")
        .Op<&NavAgent::hasPath>("hasPath")
        .Op<&NavAgent::velocity>("velocity");
}

}  // namespace eng
