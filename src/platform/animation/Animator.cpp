/*
 * Runs clips as a clock plus timed events, keeping the outgoing clip's clock moving through a
 * cross-fade. Triggers resolve to clip names, names to list indices, and Start then resets the
 * clock, event order and fade that Advance moves on in the late update. A handler may start
 * another clip from inside that step, so each start raises a generation number that the event loop
 * compares after a call.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Engine.h"

namespace eng {

void AnimationEvent::Describe(TypeInfo<AnimationEvent>& t) {
    t.Field<&AnimationEvent::time>("time").Field<&AnimationEvent::invoke>("invoke");
}

void AnimationClip::Describe(TypeInfo<AnimationClip>& t) {
    t.Field<&AnimationClip::name>("name")
        .Field<&AnimationClip::length>("length")
        .Field<&AnimationClip::loop>("loop")
        .Field<&AnimationClip::events>("events");
}

void AnimatorTrigger::Describe(TypeInfo<AnimatorTrigger>& t) {
    t.Field<&AnimatorTrigger::name>("name").Field<&AnimatorTrigger::clip>("clip");
}

namespace {
// Shorter loops than this are played as one-shots, so a bad length cannot spin the frame.
constexpr float kMinLoopLength = 1e-3f;
constexpr int kMaxWrapsPerFrame = 64;
}  // namespace

void Animator::SetTrigger(const std::string& name) {
    const auto it = std::find_if(triggers.begin(), triggers.end(),
                                 [&](const AnimatorTrigger& tr) { return tr.name == name; });
    if (it == triggers.end()) {
        log().Warning("Animator on '" + gameObject().name + "': no trigger '" + name + "'");
        return;
    }
    // While inactive only the latest name is held; OnEnable sends it through here again.
    if (!active_) {
        pendingTrigger_ = name;
        return;
    }
    Play(it->clip);
}

void Animator::Play(const std::string& clip) {
    const int i = FindClip(clip);
    if (i < 0) {
        log().Warning("Animator on '" + gameObject().name + "': no clip '" + clip + "'");
        return;
    }
    Start(i);
}

int Animator::FindClip(const std::string& name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::Start(int clipIndex) {
    fading_ = -1;
    // The clip being replaced becomes the outgoing one at its present time; starting mid-fade
    // drops the older outgoing clip, so at most two blend.
    if (crossFade > 0 && current_ >= 0 && active_) {
        fading_ = current_;
        fadeTime_ = time_;
        fadeElapsed_ = 0;
        fadeLength_ = crossFade;
    }
    current_ = clipIndex;
    time_ = 0;
    nextEvent_ = 0;
    ++generation_;
    startFrame_ = time().frameCount;
    const auto& events = clips[static_cast<size_t>(clipIndex)].events;
    eventOrder_.resize(events.size());
    // Sorts indices, not the events themselves; equal times keep list order, so times 0.5, 0.2,
    // 0.5 run as 1, 0, 2.
    for (size_t i = 0; i < events.size(); ++i) eventOrder_[i] = i;
    std::stable_sort(eventOrder_.begin(), eventOrder_.end(),
                     [&](size_t a, size_t b) { return events[a].time < events[b].time; });
}

const AnimationClip* Animator::currentClip() const {
    if (current_ < 0 || static_cast<size_t>(current_) >= clips.size()) return nullptr;
    return &clips[static_cast<size_t>(current_)];
}

const std::string& Animator::currentClipName() const {
    static const std::string none;
    const AnimationClip* c = currentClip();
    return c ? c->name : none;
}

float Animator::normalizedTime() const {
    const AnimationClip* c = currentClip();
    if (!c) return 0;
    if (c->length <= 0) return 1;
    return std::clamp(time_ / c->length, 0.0f, 1.0f);
}

const AnimationClip* Animator::fadingClip() const {
    if (fading_ < 0 || static_cast<size_t>(fading_) >= clips.size()) return nullptr;
    return &clips[static_cast<size_t>(fading_)];
}

// Share of the current clip: 0.1 into a fade of 0.4 gives 0.25, and with no fade it has full
// weight.
float Animator::blendWeight() const {
    if (!fadingClip() || !(fadeLength_ > 0)) return 1;
    return std::clamp(fadeElapsed_ / fadeLength_, 0.0f, 1.0f);
}

bool Animator::finished() const {
    const AnimationClip* c = currentClip();
    if (!c) return false;
    // Must match the loop test in Advance, where a loop that is too short plays once and so can
    // finish.
    const bool loops = c->loop && c->length >= kMinLoopLength;
    return !loops && time_ >= std::max(c->length, 0.0f);
}

void Animator::OnEnable() {
    // Back from being away, the default clip starts at once: active_ is raised after it, so it cuts.
    fading_ = -1;
    if (!defaultClip.empty())
        Play(defaultClip);
    else
        current_ = -1;
    active_ = true;
    if (!pendingTrigger_.empty()) {
        // Emptied first and sent after active_ is set, so it plays now instead of being stored
        // again.
        const std::string name = std::exchange(pendingTrigger_, {});
        SetTrigger(name);
    }
}

void Animator::OnDisable() {
    active_ = false;
}

void Animator::OnLateUpdate() {
    // A clip started this frame stays at time 0 until the next one.
    if (startFrame_ == time().frameCount) return;
    Advance(time().deltaTime * std::max(speed, 0.0f));
}

bool Animator::FireUpTo(float t) {
    const unsigned gen = generation_;
    while (currentClip() && nextEvent_ < eventOrder_.size()) {
        const auto& events = clips[static_cast<size_t>(current_)].events;
        const size_t idx = eventOrder_[nextEvent_];
        if (idx >= events.size() || events[idx].time > t) break;
        // Moved on before the call: a handler that starts a clip resets this to 0, and a later
        // increment would skip that clip's first event.
        ++nextEvent_;
        events[idx].invoke.Invoke(engine());
        if (gen != generation_) return false;
    }
    return currentClip() != nullptr;
}

void Animator::Advance(float dt) {
    const AnimationClip* clip = currentClip();
    if (!clip || !(dt > 0)) return;
    if (const AnimationClip* old = fadingClip()) {
        // The outgoing clip only keeps time and fires no events; dt already includes speed, so at
        // speed 2 a fade of 0.4 lasts 0.2 seconds.
        fadeElapsed_ += dt;
        const float length = std::max(old->length, 0.0f);
        fadeTime_ = old->loop && length >= kMinLoopLength ? std::fmod(fadeTime_ + dt, length)
                                                          : std::min(fadeTime_ + dt, length);
        if (fadeElapsed_ >= fadeLength_) fading_ = -1;
    }
    const float length = std::max(clip->length, 0.0f);
    if (!clip->loop || length < kMinLoopLength) {
        time_ = std::min(time_ + dt, length);
        FireUpTo(time_);
        return;
    }
    // Kept local until the wraps are done, since a handler may start a clip whose time_ of 0 must
    // survive. With length 1, time_ 0.9 and dt 0.3, events up to 1 fire, then those up to 0.2.
    float t = time_ + dt;
    for (int wraps = 0; t >= length; ++wraps) {
        // The end of a cycle runs its remaining events, including one placed exactly at the end.
        if (!FireUpTo(length)) return;
        t -= length;
        nextEvent_ = 0;
        // With length 1 and t at 100.5, 65 cycles fire their events; fmod then cuts 35.5 to 0.5,
        // dropping the events of the other 35.
        if (wraps == kMaxWrapsPerFrame) t = std::fmod(t, length);
    }
    time_ = t;
    FireUpTo(time_);
}

void Animator::Describe(TypeInfo<Animator>& t) {
    t.Field<&Animator::clips>("clips")
        .Field<&Animator::triggers>("triggers")
        .Field<&Animator::defaultClip>("defaultClip")
        .Field<&Animator::speed>("speed")
        .Field<&Animator::crossFade>("crossFade")
        .Op<&Animator::SetTrigger>("SetTrigger")
        .Op<&Animator::Play>("Play");
}

}  // namespace eng
