/*
 * Runs a killer that wanders, notices objects tagged "Player", chases and strikes them, and
 * searches where it lost them. In OnUpdate, UpdateHunt has control while it is alerted or chasing;
 * otherwise detection may call Acquire, and UpdateWander handles walking, pausing and searching.
 * Lose is the way back from a hunt, and footsteps and animation follow from the resulting state
 * and velocity. The methods share state_, target_ and deadlines in game time. Notifications run in
 * the middle of an update and may change any of these, so state is settled before each and checked
 * again after it where the update goes on.
 */
#include "platform/ai/KillerAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ai/PlayerHealth.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshWorld.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

namespace {

// A chase plans again when the target has moved this far from the planned end, or after this long.
constexpr float kRepathDistance = 0.3f;
constexpr double kRepathSeconds = 0.5;
// Targets on another floor are out of reach of a blow however close they stand across the plan.
constexpr float kAttackHeight = 2.0f;
// Wander goals closer than this past the stopping distance are redrawn: arriving at once is no walk.
constexpr float kMinWanderLeg = 1.0f;
// Both draw counts bound the work of one update when the random points keep being unsuitable.
constexpr int kWanderDraws = 4;
constexpr int kSearchDraws = 8;
// A search stands this long at each place it looks, listening and turning.
constexpr float kSearchPauseMin = 0.5f;
constexpr float kSearchPauseMax = 1.5f;

// The root counts as within itself; a null object is within nothing.
bool IsWithin(const GameObject* o, const GameObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

Vec3 Flat(const Vec3& v) {
    return Vec3(v.x, 0, v.z);
}

}  // namespace

float KillerAgent::UnitRandom() {
    return UnitFloat(engine().rng);
}

// Also gives the rate TryAttack uses to time the swing, so the blow stays matched to the clip when
// the speed changes.
float KillerAgent::currentAnimSpeed() const {
    return state_ == KillerState::Chasing ? runAnimSpeed : walkAnimSpeed;
}

void KillerAgent::OnCreate() {
    agent_ = gameObject().GetComponent<NavAgent>();
    if (!agent_) log().Warning("KillerAgent on '" + gameObject().name + "' has no NavAgent and cannot move");
    // Creates a source only when there is a clip to play and none was assigned, so a source set in
    // the scene keeps its own distances.
    auto ownSource = [this](Ref<AudioSource>& slot, const ClipRef& clip) {
        if (!clip || slot) return;
        auto* s = gameObject().AddComponent<AudioSource>();
        s->spatialBlend = 1;
        s->minDistance = 2;
        s->maxDistance = 30;
        slot = s;
    };
    ownSource(footstepSource, footstepClip);
    ownSource(attackSource, attackClip);
}

void KillerAgent::OnEnable() {
    state_ = KillerState::Idle;
    target_.reset();
    inRange_ = false;
    // With the pause already over, a wandering killer may set off at its first update.
    stateSince_ = nextWanderAt_ = time().time;
}

void KillerAgent::OnDisable() {
    // Leaving the scene (death scene, ending) is no lost chase: nobody is told.
    target_.reset();
    inRange_ = false;
    state_ = KillerState::Idle;
}

void KillerAgent::SetWanderMode(WanderMode mode) {
    // Worked out before wanderMode is overwritten: only the change from Stay to DynamicWandering
    // counts as letting out.
    const bool letOut = wanderMode == WanderMode::Stay && mode == WanderMode::DynamicWandering;
    wanderMode = mode;
    if (mode == WanderMode::Stay) {
        // Staying ends a hunt without a search. The target's loss is still notified if there was
        // one.
        Lose(false);
    } else if (state_ == KillerState::Idle) {
        nextWanderAt_ = time().time;
        // Looked for at its next update: whoever lets it out may tag the target in the same step.
        huntPending_ = letOut && huntWhenLetOut;
    }
}

// Unlike Detect it asks for neither sight, hearing nor range: a killer let out with huntWhenLetOut
// knows of its target wherever it stands.
GameObject* KillerAgent::NearestTarget() const {
    GameObject* nearest = nullptr;
    float best = 0;
    for (Scene* s : engine().scenes())
        for (GameObject* o : s->Objects()) {
            if (!IsTarget(o)) continue;
            const float d = glm::distance(transform().position(), o->transform.position());
            if (!nearest || d < best) nearest = o, best = d;
        }
    return nearest;
}

void KillerAgent::ClearTarget(bool redetectAtOnce) {
    // Set before Lose, whose notification may already act on it. The -1 puts the limit in the
    // past, so the next update may detect again; otherwise detection rests for redetectDelay
    // seconds.
    ignoreUntil_ = redetectAtOnce ? -1.0 : time().time + redetectDelay;
    Lose(true);
}

// A player that is destroyed, deactivated or no longer tagged stops being a target, and UpdateHunt
// then ends the chase.
bool KillerAgent::IsTarget(const GameObject* o) const {
    return o && o->IsAlive() && o != &gameObject() && o->activeInHierarchy() && o->CompareTag("Player");
}

Vec3 KillerAgent::Eye() const {
    return transform().position() + Vec3(0, eyeHeight, 0);
}

// Aims at the middle of the body, since a ray to an origin at the feet could be stopped by the
// floor or low objects. Without a controller or collider the origin has to do.
Vec3 KillerAgent::AimPoint(const GameObject& o) const {
    if (auto* cc = o.GetComponent<CharacterController>()) return cc->WorldCenter();
    if (auto* c = o.GetComponent<Collider>()) return o.transform.TransformPoint(c->Shape().center);
    return o.transform.position();
}

bool KillerAgent::LineOfSight(const GameObject& o) const {
    auto* physics = engine().Get<PhysicsWorld>();
    // Without a physics world nothing can block the view.
    if (!physics) return true;
    Vec3 from = Eye();
    const Vec3 to = AimPoint(o);
    const float total = glm::distance(from, to);
    if (total < 1e-4f) return true;
    const Vec3 dir = (to - from) / total;
    float left = total;
    // The killer's own body may stand in the way of its eyes; look past it.
    for (int i = 0; i < 4 && left > 0; ++i) {
        RaycastHit hit;
        if (!physics->Raycast(from, dir, left, hit, sightMask)) return true;
        // A hit on any child of the target counts as seeing it.
        if (IsWithin(hit.gameObject, o) || (hit.collider && IsWithin(&hit.collider->gameObject(), o)))
            return true;
        if (!IsWithin(hit.gameObject, gameObject())) return false;
        // A hit on its own body at 0.3 m moves the start on by 0.31 m, so a ray with 5 m left goes
        // on with 4.69 m. The extra centimetre keeps it from hitting the same surface again.
        const float skip = hit.distance + 0.01f;
        from += dir * skip;
        left -= skip;
    }
    // True when the skips used up the whole distance. Four hits on its own body with distance
    // still left count as blocked.
    return left <= 0;
}

bool KillerAgent::Perceives(const GameObject& o, bool useCone, float range) const {
    const Vec3 eye = Eye();
    const Vec3 aim = AimPoint(o);
    const float d = glm::distance(eye, aim);
    // Hearing comes first and needs neither direction nor clear sight, so a target this close is
    // noticed through a wall and from behind.
    if (d <= hearingRadius) return true;
    if (d > std::min(range, viewDistance)) return false;
    if (useCone && d > 1e-4f) {
        // viewAngle is the full width of the cone: 90 degrees leaves 45 to each side, so the
        // cosine to the target must be at least about 0.707. At 360 the limit is -1 and the
        // direction no longer matters.
        const float cosHalf = std::cos(std::clamp(viewAngle, 0.0f, 360.0f) * 0.5f * kPi / 180.0f);
        if (glm::dot(transform().forward(), (aim - eye) / d) < cosHalf) return false;
    }
    return LineOfSight(o);
}

KillerAgent::Sighting KillerAgent::Detect() const {
    Sighting best;
    for (Scene* s : engine().scenes())
        for (GameObject* o : s->Objects()) {
            if (!IsTarget(o)) continue;
            const float d = glm::distance(transform().position(), o->transform.position());
            // Candidates no nearer than the best so far are skipped before the ray casts. A nearer
            // one that is not perceived does not displace the best.
            if (best.object && d >= best.distance) continue;
            if (Perceives(*o, true, noticeDistance)) best = Sighting{o, d};
        }
    return best;
}

void KillerAgent::EnterCombat(bool on) {
    // Overwrites the two current speeds, so values set on them directly last only until the next
    // hunt starts or ends.
    walkAnimSpeed = on ? combatWalkAnimSpeed : nonCombatWalkAnimSpeed;
    runAnimSpeed = on ? combatRunAnimSpeed : nonCombatRunAnimSpeed;
}

void KillerAgent::Acquire(GameObject& o) {
    const double now = time().time;
    log().Info(fmt::format("{} found {} {:.1f} m away", gameObject().name, o.name,
                           glm::length(Flat(o.transform.position() - transform().position()))));
    target_ = &o;
    state_ = KillerState::Alerted;
    // Starts the loseTargetSeconds clock too, so a target it was sent after but has never seen is
    // kept for that long.
    stateSince_ = lastSeenAt_ = now;
    lastSeen_ = o.transform.position();
    // Taken as seen, so the first check in UpdateHunt uses the full viewDistance without the cone,
    // even for a target behind its back.
    inSight_ = true;
    inRange_ = false;
    // It stands still while alerted; UpdateHunt plans the first path when the reaction time is
    // over.
    if (agent_) agent_->ResetPath();
    EnterCombat(true);
    onTargetDetected.Invoke(engine());
}

// An estimate: the walk up to attackRange, the windup and what is left of the reaction time, but
// never less than the running cooldown. With a 12 m path, range 2, speed 4 and windup 0.5 it is 10
// / 4 + 0.5 = 3 seconds, or 3.4 with 0.4 seconds of reaction left. Infinity means no blow is
// coming: no hunt, no target or no speed.
float KillerAgent::SecondsToBlow() const {
    const GameObject* t = target_.get();
    if ((state_ != KillerState::Alerted && state_ != KillerState::Chasing) || !t)
        return std::numeric_limits<float>::infinity();
    const double now = time().time;
    const float cooldown = static_cast<float>(std::max(attackReadyAt_ - now, 0.0));
    // The windup is not added here, since TryAttack put it into attackReadyAt_ when the target
    // came into range.
    if (inRange_) return cooldown;
    const Vec3 goal = t->transform.position();
    float path = glm::length(Flat(goal - transform().position()));
    NavPath route;
    auto* nav = engine().Get<NavMeshWorld>();
    // The path starts at the feet, baseOffset below the transform. If no path is found, the
    // straight distance across the plan stands.
    if (nav && agent_ &&
        nav->FindPath(transform().position() - Vec3(0, agent_->baseOffset, 0), goal, route)) {
        path = 0;
        for (size_t i = 1; i < route.corners.size(); ++i)
            path += glm::length(Flat(route.corners[i] - route.corners[i - 1]));
    }
    const float speed = baseRunSpeed * std::max(runSpeed, 0.0f);
    if (speed <= 0) return std::numeric_limits<float>::infinity();
    float left = std::max(path - attackRange, 0.0f) / speed + std::max(attackWindup, 0.0f);
    if (state_ == KillerState::Alerted)
        left += std::max(reactionTime - static_cast<float>(now - stateSince_), 0.0f);
    return std::max(left, cooldown);
}

void KillerAgent::Lose(bool search) {
    // A target exactly while alerted or chasing; one destroyed meanwhile reads null but was still had.
    const bool had = state_ == KillerState::Alerted || state_ == KillerState::Chasing;
    // Logged before anything is cleared, because SecondsToBlow reads the target, the state and
    // inRange_.
    if (had && target_)
        log().Info(fmt::format(
            "{} lost {} {:.1f} m away, {:.1f} s from a blow", gameObject().name, target_->name,
            glm::length(Flat(target_->transform.position() - transform().position())), SecondsToBlow()));
    target_.reset();
    inRange_ = false;
    inSight_ = false;
    if (had) EnterCombat(false);
    const double now = time().time;
    stateSince_ = now;
    // A search needs a target that was really had, freedom to wander and a path to where it was
    // last seen. If any of these is missing the killer goes idle and waits the shortest pause.
    if (search && had && wanderMode == WanderMode::DynamicWandering && agent_ &&
        agent_->SetDestination(lastSeen_)) {
        state_ = KillerState::Searching;
        searchUntil_ = -1;  // the search's time starts at the place
    } else {
        state_ = KillerState::Idle;
        if (agent_) agent_->ResetPath();
        nextWanderAt_ = now + std::max(wanderPauseMin, 0.0f);
    }
    // Last, when the new state is complete: a listener may change the wander mode or take the
    // killer away.
    if (had) onTargetLost.Invoke(engine());
}

void KillerAgent::FaceToward(const Vec3& point, float dt) {
    const Vec3 to = Flat(point - transform().position());
    // A point directly above, below or at the killer gives no direction, so the heading is kept.
    if (glm::dot(to, to) < 1e-8f) return;
    const Vec3 f = transform().forward();
    const float current = std::atan2(f.x, f.z) * 180.0f / kPi;
    const float wanted = std::atan2(to.x, to.z) * 180.0f / kPi;
    const float maxTurn = (agent_ ? std::max(agent_->angularSpeed, 0.0f) : 360.0f) * dt;
    // The difference is wrapped so that it turns the short way. From 170 to -170 degrees the raw
    // difference is -340, which wraps to 20; at 120 degrees a second and a 0.05 second step it is
    // held to 6, giving 176.
    const float delta = std::clamp(WrapAngle180(wanted - current), -maxTurn, maxTurn);
    transform().SetRotation(EulerToQuat(Vec3(0, current + delta, 0)));
}

// Sends the agent to one more point around the last sighting. False when there is no navigation,
// no reachable point or no usable draw, which makes UpdateWander end the search.
bool KillerAgent::SearchNext() {
    auto* nav = engine().Get<NavMeshWorld>();
    const float radius = std::max(searchRadius, 0.0f);
    // A draw lands anywhere on a floor polygon that reaches into the circle, which may be a whole room
    // away: only points within the circle are searched.
    for (int i = 0; i < kSearchDraws; ++i) {
        Vec3 p;
        if (!nav || !nav->RandomReachablePoint(lastSeen_, radius, p)) return false;
        if (glm::length(Flat(p - lastSeen_)) <= radius && agent_->SetDestination(p)) return true;
    }
    return false;
}

// Needs agent_, which OnUpdate has checked. Searching and Wandering both take a lost path as an
// end of the walk, so a path dropped elsewhere cannot leave the killer stuck in either state.
void KillerAgent::UpdateWander(double now) {
    agent_->speed = baseWalkSpeed * std::max(walkSpeed, 0.0f);
    if (wanderMode == WanderMode::Stay) {
        if (state_ != KillerState::Idle) {
            // Covers a walk or search still under way when wanderMode was set without
            // SetWanderMode.
            state_ = KillerState::Idle;
            agent_->ResetPath();
        }
        return;
    }
    if (state_ == KillerState::Searching) {
        if (agent_->hasPath() && !agent_->arrived()) return;
        if (agent_->hasPath()) {  // at the place, or at one more point of the search: stand and watch
            // Dropping the path marks it as standing: later updates pass both path checks and only
            // wait for the pause to end.
            agent_->ResetPath();
            // Started at the first arrival only, so the walk to the place costs no search time and
            // further points do not extend it.
            if (searchUntil_ < 0) searchUntil_ = now + std::max(searchSeconds, 0.0f);
            nextWanderAt_ = now + kSearchPauseMin + (kSearchPauseMax - kSearchPauseMin) * UnitRandom();
        }
        // The pause is tested first, so SearchNext, which sets a new destination, runs only when
        // it is over. Arriving at time 20 with searchSeconds at 8, it picks new points until 28; a
        // walk begun before then is finished.
        if (now < nextWanderAt_ || (now < searchUntil_ && SearchNext())) return;
        log().Info(fmt::format("{} gave up its search", gameObject().name));
        state_ = KillerState::Idle;
        stateSince_ = now;
        // A maximum below the minimum is raised to it: 3 and 1 give a pause of exactly 3 seconds.
        const float lo = std::max(wanderPauseMin, 0.0f), hi = std::max(wanderPauseMax, lo);
        nextWanderAt_ = now + lo + (hi - lo) * UnitRandom();
        return;
    }
    if (state_ == KillerState::Wandering) {
        if (agent_->hasPath() && !agent_->arrived()) return;
        state_ = KillerState::Idle;
        stateSince_ = now;
        const float lo = std::max(wanderPauseMin, 0.0f), hi = std::max(wanderPauseMax, lo);
        nextWanderAt_ = now + lo + (hi - lo) * UnitRandom();
        return;
    }
    if (now < nextWanderAt_) return;
    auto* nav = engine().Get<NavMeshWorld>();
    const Vec3 feet = transform().position() - Vec3(0, agent_->baseOffset, 0);
    // A radius of 0 stands for no limit in practice.
    const float radius = wanderRadius > 0 ? wanderRadius : 1e6f;
    for (int i = 0; i < kWanderDraws; ++i) {
        Vec3 p;
        if (!nav || !nav->RandomReachablePoint(feet, radius, p)) break;
        // With a stopping distance of 0.5, points nearer than 1.5 m are drawn again. If no draw
        // serves, the killer stays idle and tries again in a second.
        if (glm::length(Flat(p - feet)) < agent_->stoppingDistance + kMinWanderLeg) continue;
        if (agent_->SetDestination(p)) {
            state_ = KillerState::Wandering;
            stateSince_ = now;
            return;
        }
    }
    nextWanderAt_ = now + 1.0;  // nowhere to go from here yet: look again shortly
}

void KillerAgent::UpdateHunt(double now, float dt) {
    GameObject* t = target_.get();
    // A target that is gone or no longer counts as one is dropped without a search, unlike one
    // that only got out of sight.
    if (!IsTarget(t)) return Lose(false);
    // In sight it keeps the target whichever way it turns; once out of sight it must find it again in
    // front of it, as it first did.
    inSight_ = Perceives(*t, !inSight_, inSight_ ? viewDistance : noticeDistance);
    if (inSight_) {
        lastSeen_ = t->transform.position();
        // Each sighting restarts the clock, so only an unbroken loseTargetSeconds without
        // perceiving the target ends the hunt here.
        lastSeenAt_ = now;
    } else if (now - lastSeenAt_ >= loseTargetSeconds) {
        return Lose(true);
    }

    if (state_ == KillerState::Alerted) {
        FaceToward(t->transform.position(), dt);
        // While alerted it only turns towards the target. When the reaction time is over, the same
        // update goes on into the chase.
        if (now - stateSince_ < reactionTime) return;
        state_ = KillerState::Chasing;
        stateSince_ = now;
        // Makes the path below be planned at once.
        repathAt_ = now;
        onChaseStarted.Invoke(engine());
        if (state_ != KillerState::Chasing || !target_) return;  // the notification may have ended the chase
    }

    agent_->speed = baseRunSpeed * std::max(runSpeed, 0.0f);
    if (!inSight_) {
        // Out of sight it can only go where it last saw the target; nothing there, it searches. It aims its
        // stopping distance past that place, so that it stops on it rather than short of it.
        const Vec3 ahead = Flat(lastSeen_ - transform().position());
        const float len = glm::length(ahead);
        const Vec3 goal =
            len > 1e-3f ? lastSeen_ + ahead / len * std::max(agent_->stoppingDistance, 0.0f) : lastSeen_;
        // The goal is fixed once and kept until reached. Worked out anew from the moving killer it
        // would shift, and close to the place the direction could flip. With the last sighting 10
        // m ahead and a stopping distance of 0.5 it aims at 10.5 m and stops at about 10.
        if (!agent_->hasPath() || glm::distance(agent_->destination(), lostGoal_) > 0.01f) {
            lostGoal_ = goal;
            agent_->SetDestination(lostGoal_);
        } else if (agent_->arrived()) {
            // It got there and still does not perceive the target, so it need not wait for
            // loseTargetSeconds.
            return Lose(true);
        }
    } else {
        const Vec3 goal = t->transform.position();
        // Planning only after a real move or half a second spares a path query in every update
        // against a target that stands still.
        if (now >= repathAt_ || glm::distance(goal, agent_->destination()) > kRepathDistance ||
            !agent_->hasPath()) {
            agent_->SetDestination(goal);
            repathAt_ = now + kRepathSeconds;
        }
    }
    // Called out of sight as well: TryAttack tests the line of sight itself, and must see the
    // target leave its range to reset the swing.
    TryAttack(now, dt);
}

// Needs a live target_, which UpdateHunt checks before calling. A blow takes place when
// attackReadyAt_ is reached with the target in range, and the swing animation starts ahead of it.
void KillerAgent::TryAttack(double now, float dt) {
    GameObject* t = target_.get();
    const Vec3 to = t->transform.position() - transform().position();
    // Sight is tested again because inSight_ may rest on hearing alone, which works through walls.
    const bool inRange =
        glm::length(Flat(to)) <= attackRange && std::abs(to.y) <= kAttackHeight && LineOfSight(*t);
    // Coming into range starts the windup but never shortens a running cooldown. At time 10 with a
    // windup of 0.4 the blow is ready at 10.4, or at 11.2 if the cooldown lasts until then.
    // Stepping out and back in therefore earns no quicker blow.
    if (inRange && !inRange_) attackReadyAt_ = std::max(attackReadyAt_, now + attackWindup);
    inRange_ = inRange;
    if (!inRange) {
        // The swing is given up, so the next time in range starts a new one.
        swinging_ = false;
        return;
    }
    FaceToward(t->transform.position(), dt);
    auto* health = t->GetComponent<PlayerHealth>();
    // A dead target is still faced but not struck. One without PlayerHealth is struck and
    // notified, only without damage.
    if (health && health->isDead()) return;
    // The swing starts so that the clip's blow meets the damage.
    auto swing = [&] {
        // Set even when there is no animator or no such clip, so the search for it is not repeated
        // in every update before the blow.
        swinging_ = true;
        auto* anim = gameObject().GetComponent<Animator>();
        if (!anim) return;
        for (auto& c : anim->clips)
            if (c.name == attackAnimation) {
                anim->Play(attackAnimation);
                playingClip_ = attackAnimation;
            }
    };
    // The clip reaches its blow after attackBlowTime of its own time, at the rate the animator plays it.
    const float rate = currentAnimSpeed();
    // A blow 0.6 seconds into the clip at rate 1.5 comes after 0.4 seconds, so the swing starts
    // that much before attackReadyAt_. At a rate of 0 or less there is no lead.
    const double lead = rate > 0 ? std::max(attackBlowTime, 0.0f) / rate : 0.0;
    if (!swinging_ && now >= attackReadyAt_ - lead) swing();
    if (now < attackReadyAt_) return;

    // Counted from the blow itself, and set with the hit count before the notification, so a
    // listener sees the state after the blow.
    attackReadyAt_ = now + attackCooldown;
    ++hits_;
    if (attackClip && attackSource) attackSource->PlayOneShot(attackClip);
    if (!swinging_) swing();
    swinging_ = false;
    // The blow has landed whatever the hit notification does (it may end the chase or take the killer away);
    // only a target that is gone takes no damage.
    const Ref<GameObject> struck(t);
    onHit.Invoke(engine(), json(damage));
    if (!struck) return;
    if (auto* h = struck->GetComponent<PlayerHealth>()) h->Damage(damage);
}

// Steps follow the distance walked, not time, so their rhythm keeps to the agent's speed. Standing
// still clears the distance, and the next step needs a full stride again.
void KillerAgent::Footsteps(float dt) {
    if (!footstepClip || !footstepSource || !agent_) return;
    const float speed = glm::length(Flat(agent_->velocity()));
    if (speed < 0.1f) {
        stride_ = 0;
        return;
    }
    stride_ += speed * dt;
    // The lower limit of 0.1 keeps a zero stride from sounding a step in every moving update. What
    // goes beyond the stride is dropped, so one update gives at most one step.
    if (stride_ < std::max(strideLength, 0.1f)) return;
    stride_ = 0;
    footstepSource->PlayOneShot(footstepClip, state_ == KillerState::Chasing ? 1.0f : 0.6f);
}

void KillerAgent::Animate() {
    auto* anim = gameObject().GetComponent<Animator>();
    if (!anim) return;
    anim->speed = currentAnimSpeed();
    // An attack clip runs to its end before any other clip replaces it, even if the target has
    // left.
    if (playingClip_ == attackAnimation && !anim->finished()) return;
    const bool moving = agent_ && glm::length(Flat(agent_->velocity())) > 0.1f;
    const auto has = [&](const std::string& clip) {
        return std::any_of(anim->clips.begin(), anim->clips.end(), [&](auto& c) { return c.name == clip; });
    };
    // Standing while it searches it looks about, where the animator has a clip for that.
    const std::string& want = moving ? (state_ == KillerState::Chasing ? runAnimation : walkAnimation)
                              : state_ == KillerState::Searching && has(searchAnimation) ? searchAnimation
                                                                                         : idleAnimation;
    // Playing the wanted clip again in each update would keep restarting it. A clip the animator
    // lacks leaves the present one running.
    if (want == playingClip_ || !has(want)) return;
    anim->Play(want);
    playingClip_ = want;
}

void KillerAgent::OnUpdate() {
    const float dt = time().deltaTime;
    // Without an agent nothing is updated, detection included. A time step of 0, as in a paused
    // game, changes nothing either.
    if (!agent_ || dt <= 0) return;
    const double now = time().time;
    const bool hunting = state_ == KillerState::Alerted || state_ == KillerState::Chasing;
    if (hunting) {
        UpdateHunt(now, dt);
    } else if (wanderMode == WanderMode::DynamicWandering && now >= ignoreUntil_) {
        GameObject* let = huntPending_ ? NearestTarget() : nullptr;
        // Used up by one try: if no target exists at that moment, ordinary detection takes over in
        // this same update.
        huntPending_ = false;
        if (let) {
            Acquire(*let);
        } else if (Sighting s = Detect(); s.object) {
            Acquire(*s.object);
        }
    }
    if (!isActiveAndEnabled()) return;  // a notification took the killer away
    // Reads the state again instead of using hunting, since the code above may have begun or ended
    // a hunt. A killer that has just lost its target starts to search or idle in this same update.
    if (state_ != KillerState::Alerted && state_ != KillerState::Chasing) UpdateWander(now);
    Footsteps(dt);
    Animate();
}

// The strings are separate from the member names, so renaming a member here does not change the
// name it is exposed under. Several methods still clamp values that have limits here, such as
// speeds and pauses.
void KillerAgent::Describe(TypeInfo<KillerAgent>& t) {
    t.Field<&KillerAgent::wanderMode>("wanderMode")
        .Field<&KillerAgent::walkSpeed>("walkSpeed", Limits{0})
        .Field<&KillerAgent::runSpeed>("runSpeed", Limits{0})
        .Field<&KillerAgent::baseWalkSpeed>("baseWalkSpeed", Limits{0})
        .Field<&KillerAgent::baseRunSpeed>("baseRunSpeed", Limits{0})
        .Field<&KillerAgent::runAnimSpeed>("runAnimSpeed")
        .Field<&KillerAgent::walkAnimSpeed>("walkAnimSpeed")
        .Field<&KillerAgent::nonCombatWalkAnimSpeed>("nonCombatWalkAnimSpeed")
        .Field<&KillerAgent::nonCombatRunAnimSpeed>("nonCombatRunAnimSpeed")
        .Field<&KillerAgent::combatRunAnimSpeed>("combatRunAnimSpeed")
        .Field<&KillerAgent::combatWalkAnimSpeed>("combatWalkAnimSpeed")
        .Field<&KillerAgent::viewDistance>("viewDistance", Limits{0})
        .Field<&KillerAgent::noticeDistance>("noticeDistance", Limits{0})
        .Field<&KillerAgent::viewAngle>("viewAngle", Limits{0, 360})
        .Field<&KillerAgent::eyeHeight>("eyeHeight")
        .Field<&KillerAgent::hearingRadius>("hearingRadius", Limits{0})
        .Field<&KillerAgent::sightMask>("sightMask")
        .Field<&KillerAgent::huntWhenLetOut>("huntWhenLetOut")
        .Field<&KillerAgent::reactionTime>("reactionTime", Limits{0})
        .Field<&KillerAgent::loseTargetSeconds>("loseTargetSeconds", Limits{0})
        .Field<&KillerAgent::redetectDelay>("redetectDelay", Limits{0})
        .Field<&KillerAgent::searchSeconds>("searchSeconds", Limits{0})
        .Field<&KillerAgent::searchRadius>("searchRadius", Limits{0})
        .Field<&KillerAgent::attackRange>("attackRange", Limits{0})
        .Field<&KillerAgent::attackWindup>("attackWindup", Limits{0})
        .Field<&KillerAgent::attackCooldown>("attackCooldown", Limits{0})
        .Field<&KillerAgent::damage>("damage", Limits{0})
        .Field<&KillerAgent::wanderRadius>("wanderRadius", Limits{0})
        .Field<&KillerAgent::wanderPauseMin>("wanderPauseMin", Limits{0})
        .Field<&KillerAgent::wanderPauseMax>("wanderPauseMax", Limits{0})
        .Field<&KillerAgent::footstepClip>("footstepClip")
        .Field<&KillerAgent::attackClip>("attackClip")
        .Field<&KillerAgent::strideLength>("strideLength", Limits{0, 3.4e38f, true})
        .Field<&KillerAgent::footstepSource>("footstepSource")
        .Field<&KillerAgent::attackSource>("attackSource")
        .Field<&KillerAgent::idleAnimation>("idleAnimation")
        .Field<&KillerAgent::walkAnimation>("walkAnimation")
        .Field<&KillerAgent::runAnimation>("runAnimation")
        .Field<&KillerAgent::attackAnimation>("attackAnimation")
        .Field<&KillerAgent::searchAnimation>("searchAnimation")
        .Field<&KillerAgent::attackBlowTime>("attackBlowTime")
        .Field<&KillerAgent::onTargetDetected>("onTargetDetected")
        .Field<&KillerAgent::onChaseStarted>("onChaseStarted")
        .Field<&KillerAgent::onHit>("onHit")
        .Field<&KillerAgent::onTargetLost>("onTargetLost")
        .Op<&KillerAgent::SetWanderMode>("SetWanderMode")
        .Op<&KillerAgent::ClearTarget>("ClearTarget")
        .Op<&KillerAgent::state>("state")
        .Op<&KillerAgent::isChasing>("isChasing")
        .Op<&KillerAgent::currentAnimSpeed>("currentAnimSpeed")
        .Op<&KillerAgent::hitCount>("hitCount")
        .Op<&KillerAgent::SecondsToBlow>("SecondsToBlow");
}

}  // namespace eng
