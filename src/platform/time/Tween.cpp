/*
 * Runs timed changes of positions, rotations, scales and floats. A factory builds a TweenState
 * through Make, which hands it to the engine's TweenManager at once, then fills in two closures:
 * begin reads the start value and apply writes the blend for an eased fraction. The Tween handle
 * shares that state with the manager, so its setters still take effect after registration. Tick
 * counts down the delay, calls begin once, then applies values and steps through loops. Kills only
 * set a flag while a tick runs; its end removes finished tweens and merges the new ones.
 */
#include "platform/time/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/engine/Engine.h"

namespace eng {

// Maps linear progress to eased progress. The input is clamped but the result is not, so a curve
// with values above 1 lets Mix go past the target. InOutQuad gives 0.125 at 0.25 and 0.875 at
// 0.75; its two halves meet at 0.5.
float ApplyEase(Ease e, float t, const AnimationCurve* curve) {
    t = Clamp01(t);
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::Curve:
            return curve ? curve->Evaluate(t) : t;
    }
    // Reached only by an Ease value outside the enumerators, which then plays as linear.
    return t;
}

namespace {

// Weighted form: exactly `a` at 0 and exactly `b` at 1, where a + (b - a) * k can miss `b` by a rounding.
template <class V>
V Mix(const V& a, const V& b, float k) {
    return a * (1 - k) + b * k;
}

// Registers the state before its closures are set, which works because nothing calls them until a
// later pass of Tick reaches the tween.
std::shared_ptr<TweenState> Make(const Object& o, TweenManager& m, float duration) {
    auto s = std::make_shared<TweenState>();
    s->targetLife = o.LifeToken();
    // Kept as the address of the Object part, because Tick casts this pointer back to Object.
    s->target = &o;
    s->duration = std::max(0.0f, duration);
    m.Add(s);
    return s;
}

Tween MakeVec(GameObject& o, float duration, std::function<Vec3()> get, std::function<void(const Vec3&)> set,
              std::function<Vec3(const Vec3& from)> to) {
    auto s = Make(o, o.engine().tweens, duration);
    // Both closures share these values: begin fills them once the delay is over, and apply reads
    // them on every step and loop.
    auto from = std::make_shared<Vec3>(0);
    auto dest = std::make_shared<Vec3>(0);
    s->begin = [get, to, from, dest] {
        *from = get();
        *dest = to(*from);
    };
    s->apply = [set, from, dest](float k) { set(Mix(*from, *dest, k)); };
    return Tween(s);
}

Tween MakeRot(GameObject& o, float duration, bool local, std::function<Quat(const Quat& from)> to) {
    auto s = Make(o, o.engine().tweens, duration);
    auto from = std::make_shared<Quat>(1, 0, 0, 0);
    auto dest = std::make_shared<Quat>(1, 0, 0, 0);
    GameObject* obj = &o;
    s->begin = [obj, local, to, from, dest] {
        *from = local ? obj->transform.localRotation() : obj->transform.rotation();
        *dest = to(*from);
    };
    s->apply = [obj, local, from, dest](float k) {
        // The ends are returned exactly and slerp is used only between them, so a curve that
        // overshoots holds at the end rotation here, unlike in Mix.
        const Quat q = k >= 1 ? *dest : k <= 0 ? *from : glm::slerp(*from, *dest, k);
        if (local)
            obj->transform.SetLocalRotation(q);
        else
            obj->transform.SetRotation(q);
    };
    return Tween(s);
}

// Blends each Euler component as a plain number, without slerp. With add set, a start of 300
// degrees plus 120 aims at 420, so the object turns on through 360 instead of going back.
Tween MakeEulerPath(GameObject& o, Vec3 euler, float duration, bool local, bool add) {
    // Angles are interpolated as numbers, so a path may run beyond a full turn.
    auto s = Make(o, o.engine().tweens, duration);
    auto from = std::make_shared<Vec3>(0);
    auto dest = std::make_shared<Vec3>(0);
    GameObject* obj = &o;
    s->begin = [obj, local, euler, add, from, dest] {
        *from = local ? obj->transform.localEulerAngles() : obj->transform.eulerAngles();
        // From the current angles as read (0..360) to the given ones, numerically: 270 -> 350 turns +80.
        *dest = add ? *from + euler : euler;
    };
    s->apply = [obj, local, from, dest](float k) {
        const Vec3 e = Mix(*from, *dest, k);
        if (local)
            obj->transform.SetLocalEulerAngles(e);
        else
            obj->transform.SetEulerAngles(e);
    };
    return Tween(s);
}

Tween Rot(GameObject& o, Vec3 euler, float duration, RotateMode mode, bool local) {
    switch (mode) {
        case RotateMode::Fast:
            return MakeRot(o, duration, local, [euler](const Quat&) { return EulerToQuat(euler); });
        case RotateMode::FastBeyond360:
            return MakeEulerPath(o, euler, duration, local, false);
        case RotateMode::WorldAxisAdd:
            return MakeEulerPath(o, euler, duration, local, true);
    }
    // Only a mode outside the enumerators gets here; the empty Tween it yields ignores every
    // setter.
    return {};
}

}  // namespace

Tween& Tween::SetEase(Ease e) {
    if (s_) s_->ease = e;
    return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (s_) {
        s_->ease = Ease::Curve;
        s_->curve = curve;
    }
    return *this;
}
Tween& Tween::Delay(float seconds) {
    if (s_) s_->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::Loops(int count) {
    // Zero counts as one pass, and Tick treats any negative count as endless.
    if (s_) s_->loops = count == 0 ? 1 : count;
    return *this;
}
Tween& Tween::OnStart(std::function<void()> f) {
    if (s_) s_->onStart = std::move(f);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
    if (s_) s_->onComplete = std::move(f);
    return *this;
}
// Keeps the owner's life token beside its pointer, so OwnerGone can notice a freed owner without
// dereferencing it. The end of the target kills the whole tween; the end of the owner only
// silences the callbacks.
Tween& Tween::BoundTo(const Component& owner) {
    if (s_) {
        s_->owner = &owner;
        s_->ownerLife = owner.LifeToken();
    }
    return *this;
}
Tween& Tween::Unscaled(bool on) {
    if (s_) s_->unscaled = on;
    return *this;
}
// A tween whose target has died still counts as active until the next Tick notices and marks it
// killed.
bool Tween::IsActive() const {
    return s_ && !s_->killed && !s_->complete;
}
// Only marks the state; Tick skips it from then on, without onComplete, and erases it at the end
// of the pass.
void Tween::Kill() {
    if (s_) s_->killed = true;
}

Tween Tween::Move(GameObject& o, Vec3 to, float d) {
    // The closures hold a raw pointer and rely on Tick testing the target's life token before it
    // runs them.
    GameObject* p = &o;
    return MakeVec(
        o, d, [p] { return p->transform.position(); }, [p](const Vec3& v) { p->transform.SetPosition(v); },
        [to](const Vec3&) { return to; });
}
Tween Tween::LocalMove(GameObject& o, Vec3 to, float d) {
    GameObject* p = &o;
    return MakeVec(
        o, d, [p] { return p->transform.localPosition(); },
        [p](const Vec3& v) { p->transform.SetLocalPosition(v); }, [to](const Vec3&) { return to; });
}
Tween Tween::MoveY(GameObject& o, float to, float d) {
    GameObject* p = &o;
    return MakeVec(
        o, d, [p] { return p->transform.position(); },
        [p](const Vec3& v) {
            // Rereads the position and replaces only y, so x and z changes made by other code
            // during the tween survive.
            Vec3 cur = p->transform.position();
            cur.y = v.y;
            p->transform.SetPosition(cur);
        },
        [to](const Vec3& f) { return Vec3(f.x, to, f.z); });
}

// Same approach as MoveY for one local axis (0 is x, 1 is y, 2 is z), so tweens on different axes
// of one object can run together.
static Tween LocalAxis(GameObject& o, int axis, float to, float d) {
    GameObject* p = &o;
    return MakeVec(
        o, d, [p] { return p->transform.localPosition(); },
        [p, axis](const Vec3& v) {
            Vec3 cur = p->transform.localPosition();
            cur[axis] = v[axis];
            p->transform.SetLocalPosition(cur);
        },
        [to, axis](const Vec3& f) {
            Vec3 r = f;
            r[axis] = to;
            return r;
        });
}
Tween Tween::LocalMoveX(GameObject& o, float to, float d) {
    return LocalAxis(o, 0, to, d);
}
Tween Tween::LocalMoveY(GameObject& o, float to, float d) {
    return LocalAxis(o, 1, to, d);
}
Tween Tween::LocalMoveZ(GameObject& o, float to, float d) {
    return LocalAxis(o, 2, to, d);
}

Tween Tween::Rotate(GameObject& o, Vec3 euler, float d, RotateMode mode) {
    return Rot(o, euler, d, mode, false);
}
Tween Tween::LocalRotate(GameObject& o, Vec3 euler, float d, RotateMode mode) {
    return Rot(o, euler, d, mode, true);
}

Tween Tween::LookAt(GameObject& o, Vec3 point, float d) {
    GameObject* p = &o;
    // Runs in begin, so the direction is taken from where the object stands after the delay and is
    // not updated later. A point closer than about 1e-6 gives no usable direction, and the current
    // rotation is kept.
    return MakeRot(o, d, false, [p, point](const Quat& from) {
        const Vec3 dir = point - p->transform.position();
        return glm::dot(dir, dir) < 1e-12f ? from : LookRotation(dir);
    });
}

Tween Tween::Scale(GameObject& o, float to, float d) {
    return Scale(o, Vec3(to), d);
}
Tween Tween::Scale(GameObject& o, Vec3 to, float d) {
    GameObject* p = &o;
    return MakeVec(
        o, d, [p] { return p->transform.localScale(); },
        [p](const Vec3& v) { p->transform.SetLocalScale(v); }, [to](const Vec3&) { return to; });
}

Tween Tween::Value(Component& target, std::function<float()> get, std::function<void(float)> set, float to,
                   float d) {
    auto s = Make(target, target.engine().tweens, d);
    auto from = std::make_shared<float>(0);
    s->begin = [get, from] { *from = get(); };
    s->apply = [set, from, to](float k) { set(Mix(*from, to, k)); };
    return Tween(s);
}

Tween Tween::DelayedCall(Component& target, float seconds, std::function<void()> f) {
    // With no duration and no apply, the tween completes in the tick that uses up its delay. A
    // delay of 0.5 with steps of 0.2 fires on the third tick.
    auto s = Make(target, target.engine().tweens, 0);
    s->delay = std::max(0.0f, seconds);
    s->ease = Ease::Linear;
    s->onComplete = std::move(f);
    return Tween(s);
}

int Tween::Kill(GameObject& target) {
    return target.engine().tweens.Kill(&target);
}
int Tween::Kill(Component& target) {
    return target.engine().tweens.Kill(&target);
}

// Additions made during a tick wait in a second list, so the vector being walked neither grows nor
// reallocates, and a new tween first advances in the next tick.
void TweenManager::Add(std::shared_ptr<TweenState> s) {
    if (ticking_)
        added_.push_back(std::move(s));
    else
        tweens_.push_back(std::move(s));
}

int TweenManager::Kill(const void* target) {
    int n = 0;
    auto kill = [&](auto& list) {
        for (auto& t : list)
            if (t->target == target && !t->killed && !t->complete) {
                t->killed = true;
                ++n;
            }
    };
    kill(tweens_);
    kill(added_);
    // Erasing during a tick would shift the elements under Tick's index, so in that case the flag
    // is enough and Tick erases later.
    if (!ticking_) std::erase_if(tweens_, [](auto& t) { return t->killed; });
    return n;
}

namespace {

// Checked right before each callback, because an earlier callback in the same tick may have
// destroyed the owner.
bool OwnerGone(TweenState& s) {
    if (s.owner && s.ownerLife.expired()) s.ownerGone = true;  // freed without the engine's destruction
    return s.ownerGone;
}

void DropCallbacks(TweenState& s) {
    s.onStart = nullptr;
    s.onComplete = nullptr;
    s.owner = nullptr;
}

}  // namespace

void TweenManager::ReleaseOwner(const void* owner) {
    // A callback may be what destroys its owner: while ticking, the callbacks are let go after the tick.
    auto release = [this, owner](auto& list) {
        for (auto& t : list)
            if (t->owner == owner) {
                // The flag is set at once even during a tick, so no further callback starts,
                // although the function objects live until the tick ends.
                t->ownerGone = true;
                if (!ticking_) DropCallbacks(*t);
            }
    };
    release(tweens_);
    release(added_);
}

void TweenManager::KillAll() {
    for (auto& t : tweens_) t->killed = true;
    for (auto& t : added_) t->killed = true;
    if (!ticking_) {
        tweens_.clear();
        added_.clear();
    }
}

void TweenManager::Tick(float dt, float udt) {
    ticking_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto s = tweens_[i];  // callbacks may kill or add tweens
        if (s->killed || s->complete) continue;
        const auto* obj = static_cast<const Object*>(s->target);
        // The token is tested first, since the object pointer may only be dereferenced while the
        // token has not expired.
        if (s->targetLife.expired() || !obj->IsAlive()) {
            s->killed = true;
            continue;
        }
        float step = s->unscaled ? udt : dt;
        if (s->delay > 0) {
            // The part of the step left after the delay goes into the tween: 0.1 of delay with a
            // step of 0.3 leaves 0.2 of progress.
            const float used = std::min(s->delay, step);
            s->delay -= used;
            step -= used;
            if (s->delay > 0) continue;
        }
        if (!s->started) {
            s->started = true;
            if (s->begin) s->begin();
            if (s->onStart && !OwnerGone(*s)) s->onStart();
            // begin or onStart may have killed this tween, and then no value must be applied.
            if (s->killed) continue;
        }
        s->elapsed += step;
        // Handles all loops that end within this step. With duration 1, three loops and 2.5
        // elapsed, two passes finish and the third is shown at 0.5.
        for (;;) {
            if (s->duration > 0 && s->elapsed < s->duration) {
                if (s->apply) s->apply(ApplyEase(s->ease, s->elapsed / s->duration, &s->curve));
                break;
            }
            if (s->apply) s->apply(ApplyEase(s->ease, 1.0f, &s->curve));
            ++s->loopIndex;
            if (s->loops < 0 || s->loopIndex < s->loops) {
                // The surplus carries over, so looping keeps its pace at uneven frame times.
                s->elapsed = s->duration > 0 ? s->elapsed - s->duration : 0;
                if (s->apply) s->apply(ApplyEase(s->ease, 0.0f, &s->curve));  // restart from the start value
                // A zero-length loop would never use up any time, so it makes one pass per tick;
                // otherwise an endless one would hang here.
                if (s->duration <= 0) break;
                continue;
            }
            // Set before the callback, so that inside onComplete the tween already reads as
            // inactive and Kill does not count it.
            s->complete = true;
            if (s->onComplete && !OwnerGone(*s)) s->onComplete();
            break;
        }
    }
    ticking_ = false;
    for (auto& t : tweens_)
        if (t->ownerGone) DropCallbacks(*t);
    for (auto& t : added_)
        if (t->ownerGone) DropCallbacks(*t);
    std::erase_if(tweens_, [](auto& t) { return t->killed || t->complete; });
    // Merged after the erase and with ticking off; tweens killed while waiting are dropped here.
    for (auto& a : added_)
        if (!a->killed) tweens_.push_back(std::move(a));
    added_.clear();
}

}  // namespace eng
