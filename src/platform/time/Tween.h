#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/time/AnimationCurve.h"

namespace eng {

class GameObject;
class Component;
class Engine;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, InOutSine, OutCubic, Curve };
enum class RotateMode {
    Fast,           // the shortest way
    FastBeyond360,  // by the given angles, which may exceed a full turn
    WorldAxisAdd,   // adds the angles to the current rotation
};

/// Shared state of one running tween; the builder and the manager both hold it.
struct TweenState {
    std::weak_ptr<char> targetLife;  // the tween ends silently once its target is destroyed
    const void* target = nullptr;    // for Kill(target)
    std::weak_ptr<char> ownerLife;   // the component whose callbacks these are (BoundTo)
    const void* owner = nullptr;
    bool ownerGone = false;  // the owner was destroyed: the callbacks never run again
    float duration = 0, delay = 0, elapsed = 0;
    int loops = 1;  // -1: forever
    int loopIndex = 0;
    Ease ease = Ease::OutQuad;
    AnimationCurve curve;
    bool started = false, killed = false, complete = false;
    bool unscaled = false;
    std::function<void()> begin;       // captures the start value when the delay has passed
    std::function<void(float)> apply;  // eased fraction 0..1
    std::function<void()> onStart, onComplete;
};

/// Fluent handle to a tween: Tween::Move(obj, pos, 2).Ease(Ease::Linear).Delay(1).OnComplete(f).
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

    Tween& SetEase(Ease e);
    Tween& SetEase(const AnimationCurve& curve);
    Tween& Delay(float seconds);
    /// Plays `count` times, each time from the starting value; -1 repeats forever.
    Tween& Loops(int count);
    Tween& OnStart(std::function<void()> f);
    Tween& OnComplete(std::function<void()> f);
    /// The callbacks belong to `owner`: once it is destroyed they never run (and what they hold is let go),
    /// while the tween itself plays on. A component that starts a tween of another object binds it to
    /// itself, so its callbacks may use the component freely.
    Tween& BoundTo(const Component& owner);
    /// Runs on real time instead of game time.
    Tween& Unscaled(bool on = true);
    bool IsActive() const;
    void Kill();

    // World and local position, and single axes.
    static Tween Move(GameObject& o, Vec3 to, float duration);
    static Tween LocalMove(GameObject& o, Vec3 to, float duration);
    static Tween MoveY(GameObject& o, float to, float duration);
    static Tween LocalMoveX(GameObject& o, float to, float duration);
    static Tween LocalMoveY(GameObject& o, float to, float duration);
    static Tween LocalMoveZ(GameObject& o, float to, float duration);
    // Rotations to Euler angles (degrees).
    static Tween Rotate(GameObject& o, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(GameObject& o, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
    /// Turns the object to face `point` (world up, no axis constraint).
    static Tween LookAt(GameObject& o, Vec3 point, float duration);
    static Tween Scale(GameObject& o, float to, float duration);
    static Tween Scale(GameObject& o, Vec3 to, float duration);
    /// A float through a getter and setter; `target` is the object whose destruction ends it.
    static Tween Value(Component& target, std::function<float()> get, std::function<void(float)> set,
                       float to, float duration);
    /// Calls `f` after `seconds` (a tween of nothing, with only a completion).
    static Tween DelayedCall(Component& target, float seconds, std::function<void()> f);

    /// Ends every tween of the target without its completion; returns how many.
    static int Kill(GameObject& target);
    static int Kill(Component& target);

    std::shared_ptr<TweenState> state() const { return s_; }

private:
    std::shared_ptr<TweenState> s_;
};

float ApplyEase(Ease e, float t, const AnimationCurve* curve = nullptr);

/// Advances every tween once a frame on game time.
class TweenManager {
public:
    void Add(std::shared_ptr<TweenState> s);
    void Tick(float deltaTime, float unscaledDeltaTime);
    int Kill(const void* target);
    /// Drops the callbacks of the tweens bound to `owner`.
    void ReleaseOwner(const void* owner);
    void KillAll();
    size_t Count() const { return tweens_.size() + added_.size(); }

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
    std::vector<std::shared_ptr<TweenState>> added_;
    bool ticking_ = false;
};

}  // namespace eng
