#pragma once
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Binding.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

class AudioSource;
class NavAgent;

enum class WanderMode { Stay, DynamicWandering };

/// What the killer is doing; read-only, for tests, tools and the dump.
enum class KillerState { Idle, Wandering, Alerted, Chasing, Searching };

/// The hunting AI on the killer, driving the NavAgent on its object. Only active objects tagged "Player"
/// are targets: noticed within `noticeDistance` inside the `viewAngle` cone with a clear line of sight (walls
/// block), or heard within `hearingRadius` through anything; once hunted, kept in sight out to
/// `viewDistance` whichever way it turns. On a detection it stands `reactionTime` seconds
/// facing the target, then chases along the mesh at run speed and hits within `attackRange` every
/// `attackCooldown` seconds (the first hit `attackWindup` after closing in), damaging the target's
/// PlayerHealth. While it perceives the target it follows it; out of sight it goes to where it last saw it
/// and must notice it there again. A target not found at that place, or out of
/// sight for `loseTargetSeconds`, is dropped and the place searched: for `searchSeconds` it walks to points
/// within `searchRadius` of it, watching, before it wanders again. A target that loses its tag, goes
/// inactive or is cleared is dropped at once. In `Stay` the killer holds its place and does not hunt; in
/// `DynamicWandering` it walks to random reachable points, pausing between them.
///
/// Speeds: `walkSpeed` and `runSpeed` are multipliers of `baseWalkSpeed` and `baseRunSpeed` (metres per
/// second), so a difficulty setting can scale them. The six animation multipliers are playback rates: the
/// current ones (`walkAnimSpeed`, `runAnimSpeed`) take the combat values on entering a chase and the
/// non-combat values when it ends; an Animator on the same object plays at the current rate.
class KillerAgent final : public Component {
public:
    WanderMode wanderMode = WanderMode::Stay;

    float walkSpeed = 1;
    float runSpeed = 1;
    // Metres per second at a multiplier of 1. The same for both paces: the threat is in what it sees, hears
    // and searches, not in outrunning a player who walks at 2 (a difficulty of 1.5 makes it 2.4).
    float baseWalkSpeed = 1.6f;
    float baseRunSpeed = 1.6f;
    float runAnimSpeed = 1;
    float walkAnimSpeed = 1;
    float nonCombatWalkAnimSpeed = 1;
    float nonCombatRunAnimSpeed = 1;
    float combatRunAnimSpeed = 1.2f;
    float combatWalkAnimSpeed = 1.2f;

    float viewDistance = 12;    // how far it keeps a target it sees in view
    float noticeDistance = 12;  // how far it notices one it is not hunting (or has lost sight of)
    float viewAngle = 110;      // degrees, the whole cone
    float eyeHeight = 1.6f;     // above the object's origin
    float hearingRadius = 2.5f;
    LayerMask sightMask{};  // what blocks the view
    /// Let out to roam (Stay to DynamicWandering), it goes straight for the nearest target, wherever it is.
    bool huntWhenLetOut = false;
    float reactionTime = 0.4f;
    float loseTargetSeconds = 10;  // out of sight this long on the way to where it last saw the target
    /// After ClearTarget(false), how long nothing is detected.
    float redetectDelay = 3;
    float searchSeconds = 8;  // how long a lost target's last place is searched
    float searchRadius = 3;   // metres around that place

    float attackRange = 1.8f;  // from the killer's origin to the target's, across the floor
    float attackWindup = 0.5f;
    float attackCooldown = 1.5f;
    int damage = 34;

    float wanderRadius = 20;  // metres around the killer; 0 or less: anywhere it can reach
    float wanderPauseMin = 1;
    float wanderPauseMax = 3;

    /// Optional sounds, played on the killer's own sources (added to its object at creation when a clip is
    /// set and no source is wired).
    ClipRef footstepClip;
    ClipRef attackClip;
    float strideLength = 0.9f;  // metres between footsteps
    Ref<AudioSource> footstepSource;
    Ref<AudioSource> attackSource;

    /// Clips an Animator on the object plays for each pace, where it has them.
    std::string idleAnimation = "Idle";
    std::string walkAnimation = "Walk";
    std::string runAnimation = "Run";
    std::string attackAnimation = "Attack";
    /// Seconds into the attack clip at which its blow lands: the clip starts so that, at the animator's rate,
    /// the blow meets the damage (or as soon as the killer closes in, if that is later).
    float attackBlowTime = 0;
    /// Played standing still while it searches where it lost the target (idle elsewhere).
    std::string searchAnimation = "Search";

    Binding onTargetDetected;
    Binding onChaseStarted;
    Binding onHit;  // the damage dealt is the event's value
    Binding onTargetLost;

    /// Switches between holding still and roaming; Stay also drops a target.
    void SetWanderMode(WanderMode mode);
    /// Drops the target at once (notifying onTargetLost if there was one) and, when roaming, searches where
    /// it last saw it. `redetectAtOnce` false: nothing is detected for `redetectDelay` seconds, the grace a
    /// hiding player gets; true: it may detect again from the next frame.
    void ClearTarget(bool redetectAtOnce = false);
    /// The object being hunted, or null.
    GameObject* target() const { return target_.get(); }
    KillerState state() const { return state_; }
    bool isChasing() const { return state_ == KillerState::Chasing; }
    /// The playback rate for the current pace: runAnimSpeed while running, walkAnimSpeed otherwise.
    float currentAnimSpeed() const;
    /// Hits dealt since creation.
    int hitCount() const { return hits_; }
    /// While hunting, the least time before its next blow could land if the target stood still: the path
    /// left to attack range at run speed, the reaction and the windup; infinity when not hunting.
    float SecondsToBlow() const;

    static void Describe(TypeInfo<KillerAgent>& t);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    struct Sighting {
        GameObject* object = nullptr;
        float distance = 0;
    };
    bool IsTarget(const GameObject* o) const;
    Vec3 Eye() const;
    Vec3 AimPoint(const GameObject& o) const;
    bool LineOfSight(const GameObject& o) const;
    bool Perceives(const GameObject& o, bool useCone, float range) const;
    Sighting Detect() const;
    GameObject* NearestTarget() const;
    void Acquire(GameObject& o);
    void Lose(bool search);
    bool SearchNext();
    void EnterCombat(bool on);
    void UpdateWander(double now);
    void UpdateHunt(double now, float dt);
    void TryAttack(double now, float dt);
    void FaceToward(const Vec3& point, float dt);
    void Footsteps(float dt);
    void Animate();
    float UnitRandom();

    NavAgent* agent_ = nullptr;
    KillerState state_ = KillerState::Idle;
    Ref<GameObject> target_;
    Vec3 lastSeen_{0.0f};
    Vec3 lostGoal_{0.0f};  // where it heads once the target is out of sight
    double stateSince_ = 0;
    double lastSeenAt_ = 0;
    double ignoreUntil_ = -1;
    double nextWanderAt_ = 0;
    double attackReadyAt_ = 0;
    double repathAt_ = 0;
    double searchUntil_ = 0;
    bool inSight_ = false;
    bool huntPending_ = false;
    bool inRange_ = false;
    bool swinging_ = false;  // the attack clip started for the coming blow
    bool wanderGoing_ = false;
    float stride_ = 0;
    int hits_ = 0;
    std::string playingClip_;
};

}  // namespace eng

HE_ENUM_NAMES(eng::WanderMode, "Stay", "DynamicWandering");
HE_ENUM_NAMES(eng::KillerState, "Idle", "Wandering", "Alerted", "Chasing", "Searching");
