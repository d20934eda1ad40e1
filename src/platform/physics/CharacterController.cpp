#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace eng {

namespace {

// Gap kept between the capsule and what it touches, so the next sweep starts outside.
constexpr float kSkin = 0.01f;
constexpr int kMaxSlides = 4;
constexpr int kMaxRecoveries = 4;

enum class Phase { Up, Side, Down };

struct SlideResult {
    Vec3 end{0};
    int flags = 0;
    bool ground = false;  // came to rest on a walkable surface
    bool steep = false;   // touched a surface too steep to stand on while going down
};

}  // namespace

float CharacterController::ScaledRadius() const {
    const Vec3 s = glm::abs(transform().lossyScale());
    return std::max(std::abs(radius) * std::max(s.x, s.z), 1e-3f);
}

float CharacterController::ScaledHeight() const {
    // A capsule is never shorter than its two caps.
    return std::max(std::abs(height) * std::abs(transform().lossyScale().y), 2 * ScaledRadius());
}

Vec3 CharacterController::WorldCenter() const {
    return transform().position() + transform().rotation() * (center * transform().lossyScale());
}

ShapeDesc CharacterController::Shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Character;
    d.center = center;
    d.radius = radius;
    d.height = height;
    return d;
}

CharacterController::CollisionFlags CharacterController::Move(Vec3 delta) {
    if (!isActiveAndEnabled()) return None;
    auto* world = engine().Get<PhysicsWorld>();
    if (!world) return None;
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y) || !std::isfinite(delta.z)) {
        log().Warning("character on '" + gameObject().Path() + "' asked to move by a non-finite amount");
        return None;
    }
    world->Sync();

    const float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    const Vec3 start = WorldCenter();
    Vec3 p = start;

    // Leave whatever moved into the capsule since the last move (a door, a body, a teleport).
    for (int i = 0; i < kMaxRecoveries; ++i) {
        const Vec3 push = world->CharacterPenetration(*this, p);
        if (glm::dot(push, push) < 1e-10f) break;
        p += push * 1.01f;
    }

    // An edge higher than a step above the feet is not ground, however flat it is beyond.
    const float footY = p.y - ScaledHeight() * 0.5f;

    auto slide = [&](Vec3 from, Vec3 motion, Phase phase) {
        SlideResult r;
        r.end = from;
        Vec3 remaining = motion;
        for (int i = 0; i < kMaxSlides; ++i) {
            const float len = glm::length(remaining);
            if (len < 1e-6f) break;
            const Vec3 dir = remaining / len;
            const SweepHit h = world->SweepCharacter(*this, r.end, r.end + remaining);
            if (!h.hit) {
                r.end += remaining;
                break;
            }
            const float travel = std::max(h.fraction * len - kSkin, 0.0f);
            r.end += dir * travel;
            Vec3 n = h.normal;
            // Resting on an edge gives a tilted normal; what counts is the surface just beyond it.
            const bool walkable = n.y >= cosLimit || (phase == Phase::Down && n.y > 0 &&
                                                      h.point.y <= footY + stepOffset + kSkin &&
                                                      world->CharacterGroundAt(*this, h.point, n, cosLimit));
            if (phase == Phase::Up)
                r.flags |= Above;
            else if (phase == Phase::Side)
                r.flags |= Sides;
            else if (n.y > 0)
                r.flags |= Below;
            if (phase == Phase::Up) break;
            if (phase == Phase::Down) {
                if (walkable) {
                    r.ground = true;
                    break;
                }
                r.steep = true;
            }
            Vec3 rest = remaining - dir * travel;
            if (phase == Phase::Side && !walkable && n.y >= 0) {
                // Too steep to climb: it stops us like a wall would, whatever its tilt.
                n.y = 0;
                if (glm::dot(n, n) < 1e-8f) break;
                n = glm::normalize(n);
            }
            rest -= n * glm::dot(rest, n);
            if (phase == Phase::Side && glm::dot(rest, motion) <= 0) break;
            remaining = rest;
        }
        return r;
    };

    const Vec3 side(delta.x, 0, delta.z);
    const bool moving = glm::dot(side, side) > 1e-12f;
    const float rise = std::max(delta.y, 0.0f);
    const float fall = std::max(-delta.y, 0.0f);

    // Up by the step height (only from the ground, or we would climb ledges mid-air), across, then down
    // again.
    auto attempt = [&](float step) {
        SlideResult total;
        Vec3 q = p;
        float risen = 0;
        if (step + rise > 0) {
            const SlideResult up = slide(q, Vec3(0, step + rise, 0), Phase::Up);
            risen = up.end.y - q.y;
            q = up.end;
            total.flags |= up.flags;
        }
        if (moving) {
            const SlideResult across = slide(q, side, Phase::Side);
            q = across.end;
            total.flags |= across.flags;
        }
        const float drop = std::min(step, std::max(risen - rise, 0.0f)) + fall;
        // Walking on from the ground it may also reach down by a step (slopes and steps going down), and
        // anything not rising feels for ground just below the skin gap; finding nothing there it only falls
        // by its own motion.
        const float snap = (grounded_ && moving) ? std::max(stepOffset, 0.0f) : 0.0f;
        const float reach = snap + (delta.y <= 0 ? 2 * kSkin : 0.0f);
        if (drop + reach > 0) {
            SlideResult down = slide(q, Vec3(0, -(drop + reach), 0), Phase::Down);
            if (!down.ground && reach > 0) {
                down = SlideResult{};
                down.end = q;
                if (drop > 0) down = slide(q, Vec3(0, -drop, 0), Phase::Down);
            }
            q = down.end;
            total.flags |= down.flags;
            total.ground = down.ground;
            total.steep = down.steep;
        }
        total.end = q;
        return total;
    };

    const float step = (grounded_ && moving) ? std::max(stepOffset, 0.0f) : 0.0f;
    SlideResult result = attempt(step);
    if (step > 0 && result.steep) {
        // A step that lands us on a slope we cannot stand on is no step: walk on at our own height instead.
        result = attempt(0);
    } else if (step > 0 && (result.flags & (Above | Sides))) {
        // Raised by the step, the head can meet an edge that our own height passes under (a low ceiling
        // over stairs going down): whichever way got further is the move.
        const SlideResult level = attempt(0);
        auto across = [&](const SlideResult& r) {
            return glm::length(Vec3(r.end.x - p.x, 0, r.end.z - p.z));
        };
        if (across(level) > across(result) + kSkin * 0.1f) result = level;
    }

    transform().SetPosition(result.end - transform().rotation() * (center * transform().lossyScale()));
    world->PlaceCharacter(*this);
    grounded_ = result.ground;
    flags_ = result.flags;
    const float dt = time().deltaTime;
    velocity_ = dt > 0 ? (result.end - start) / dt : Vec3(0);
    return static_cast<CollisionFlags>(flags_);
}

void CharacterController::Describe(TypeInfo<CharacterController>& t) {
    t.Base<Collider>()
        .Field<&CharacterController::center>("center")
        .Field<&CharacterController::radius>("radius")
        .Field<&CharacterController::height>("height")
        .Field<&CharacterController::slopeLimit>("slopeLimit")
        .Field<&CharacterController::stepOffset>("stepOffset")
        .Field<&CharacterController::grounded_>("isGrounded")
        .Field<&CharacterController::flags_>("collisionFlags")
        .Op<&CharacterController::Move>("Move");
}

}  // namespace eng
