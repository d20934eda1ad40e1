/*
 * Turns a motion and a time into joint angles, and picks both for each figure. PoseOf asks the
 * figure's animator first: a named clip gives the motion through its name and the time through
 * clipTime(). Without one it measures the figure's speed from a track kept between frames and
 * feeds PoseFigure a phase that grows with distance. PoseFigure keeps no state. PoseOf expects one
 * call per figure per frame, since a second would see no movement and advance the phase again.
 */
#include "platform/animation/FigurePose.h"

#include <cctype>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"

namespace eng {

namespace {

// Eases from 0 at a to 1 at b; the two must differ, as their distance is the divisor.
float Smoothstep(float a, float b, float x) {
    const float t = Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

}  // namespace

// Looks for the words anywhere in the lowercased name. The first match in this order wins, so
// "AttackRun" is an Attack.
FigureMotion MotionFromClipName(const std::string& clip) {
    std::string s;
    for (char c : clip) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* w) { return s.find(w) != std::string::npos; };
    if (has("kill")) return FigureMotion::Kill;
    if (has("attack") || has("hit")) return FigureMotion::Attack;
    if (has("run") || has("chase")) return FigureMotion::Run;
    if (has("walk") || has("wander")) return FigureMotion::Walk;
    return FigureMotion::Idle;
}

FigurePose PoseFigure(FigureMotion motion, float t) {
    FigurePose p;
    switch (motion) {
        case FigureMotion::Idle: {
            const float breath = std::sin(t * 1.4f);
            p.spine = 6 + breath * 1.5f;
            p.head = 12;  // a stooped, looming stance
            p.shoulder[0] = p.shoulder[1] = 6 + breath;
            p.elbow[0] = p.elbow[1] = 12;
            p.knee[0] = p.knee[1] = 4;
            break;
        }
        case FigureMotion::Walk:
        case FigureMotion::Run: {
            const bool run = motion == FigureMotion::Run;
            const float period = run ? 0.7f : 1.15f;
            const float ph = t / period * 2 * kPi;
            const float swing = run ? 42.0f : 24.0f;
            for (int side = 0; side < 2; ++side) {
                const float s = std::sin(ph + side * kPi);
                // The sides are half a cycle apart: a quarter into a walk cycle the left hip is at
                // +24 degrees and the right at -24.
                p.hip[side] = swing * s;
                // The knee folds as the leg passes under the body and swings forward.
                p.knee[side] =
                    (run ? 10.0f : 4.0f) + (run ? 75.0f : 38.0f) * std::max(0.0f, std::cos(ph + side * kPi));
                p.shoulder[side] = -swing * 0.8f * s;
                p.elbow[side] = run ? 75.0f : 18.0f;
            }
            p.spine = run ? 18.0f : 8.0f;
            p.head = run ? 2.0f : 10.0f;
            p.bob = (run ? 0.05f : 0.025f) * std::abs(std::cos(ph));
            break;
        }
        case FigureMotion::Attack: {
            const float c = t - std::floor(t);  // one blow a second
            // The arm is fully raised at c = 0.4 (shoulder 10 + 160 = 170) and has struck by 0.55
            // (10 + 60 = 70). Both terms are 0 at either end of the second, so blows join without
            // a jump.
            const float raise = Smoothstep(0.0f, 0.4f, c) * (1 - Smoothstep(0.4f, 0.55f, c));
            const float strike = Smoothstep(0.4f, 0.55f, c) * (1 - Smoothstep(0.65f, 1.0f, c));
            p.shoulder[1] = 10 + 160 * raise + 60 * strike;
            p.elbow[1] = 30 * raise + 5;
            p.shoulder[0] = 25;
            p.elbow[0] = 40;
            p.spine = 6 + 22 * strike - 6 * raise;
            p.head = 6;
            p.hip[0] = 18;
            p.hip[1] = -12;
            p.knee[0] = 15;
            p.knee[1] = 8;
            break;
        }
        case FigureMotion::Kill: {
            const float shake = std::sin(t * 22) * 5;
            const float reach = Smoothstep(0.0f, 0.5f, t);
            for (int side = 0; side < 2; ++side) {
                p.shoulder[side] = 20 + 70 * reach + (side ? shake : -shake);
                p.elbow[side] = 25;
            }
            p.spine = 10 + 14 * reach;
            p.head = 22 * reach;
            p.hip[0] = 20 * reach;
            p.knee[0] = 20 * reach;
            p.knee[1] = 10 * reach;
            break;
        }
    }
    return p;
}

FigurePose FigurePoser::PoseOf(const Engine& engine, const Component& figure) {
    if (const Animator* a = figure.gameObject().GetComponent<Animator>();
        a && a->isActiveAndEnabled() && a->currentClip()) {
        const FigureMotion m = MotionFromClipName(a->currentClipName());
        if (m != FigureMotion::Idle || !a->currentClipName().empty()) return PoseFigure(m, a->clipTime());
    }
    Track& t = tracks_[&figure];
    const Vec3 pos = figure.transform().position();
    const float dt = engine.time.deltaTime;
    // A new track has no last position and a frozen frame has no time to divide by; the speed then
    // stays as it was.
    if (t.frame >= 0 && dt > 0) {
        const Vec3 d = pos - t.lastPosition;
        const float v = glm::length(Vec2(d.x, d.z)) / dt;
        // Damps uneven frames: from rest, a figure moving at 2 m/s reads 0.4, then 0.72. Height
        // changes do not count.
        t.speed = Lerp(t.speed, v, 0.2f);
    }
    t.lastPosition = pos;
    t.frame = engine.time.frameCount;
    if (t.speed < 0.2f) return PoseFigure(FigureMotion::Idle, static_cast<float>(engine.time.time));
    const bool run = t.speed > 2.6f;
    const float stride = run ? 2.4f : 1.3f;  // metres per cycle
    const float period = run ? 0.7f : 1.15f;
    // Kept in PoseFigure's seconds: 1.3 m of walking is one cycle and adds 1.15, a full walk
    // period.
    t.phase += t.speed * dt / stride * period;
    return PoseFigure(run ? FigureMotion::Run : FigureMotion::Walk, t.phase);
}

// Expects the current frame, after posing. Figures posed by a clip are dropped too, because PoseOf
// returns before touching their track.
void FigurePoser::ForgetUnposed(long frame) {
    std::erase_if(tracks_, [&](auto& kv) { return kv.second.frame != frame; });
}

}  // namespace eng
