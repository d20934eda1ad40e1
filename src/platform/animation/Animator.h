#pragma once
#include <string>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

/// A moment in a clip at which the scene's calls run: {"time": SECONDS, "invoke": BINDING}.
struct AnimationEvent {
    float time = 0;
    Binding invoke;
    static void Describe(TypeInfo<AnimationEvent>& t);
};

/// One animation: {"name", "length" (seconds), "loop", "events": [...]}.
struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationEvent> events;
    static void Describe(TypeInfo<AnimationClip>& t);
};

/// A trigger name and the clip it starts: {"name": "Kill", "clip": "Kill"}.
struct AnimatorTrigger {
    std::string name;
    std::string clip;
    static void Describe(TypeInfo<AnimatorTrigger>& t);
};

/// Plays one clip at a time on game time and runs its events as playback passes them. It holds no pose:
/// the renderer reads currentClipName() and clipTime() (or normalizedTime()) to pose the figure or model,
/// and while a cross-fade lasts also the clip it leaves (fadingClip(), fadingClipTime(), blendWeight()).
/// Playback advances after the frame's updates; a clip started during a frame advances from the next one,
/// so a clip of length L triggered in frame F reaches its end L seconds of game time later, whatever
/// component set the trigger. Time scale 0 freezes playback.
class Animator final : public Component {
public:
    std::vector<AnimationClip> clips;
    std::vector<AnimatorTrigger> triggers;
    /// Played whenever the animator becomes active; empty: nothing plays until a trigger.
    std::string defaultClip;
    /// Multiplies the game time that playback takes; negative counts as 0.
    float speed = 1;
    /// Seconds over which a newly started clip takes over from the one playing (only what is shown: the
    /// new clip's time and events start at once); 0 cuts.
    float crossFade = 0;

    /// Starts the trigger's clip from its beginning (restarting it if it already plays). An unknown
    /// trigger logs a warning and changes nothing. Set while the object is inactive, the trigger waits
    /// and is taken when the animator becomes active.
    void SetTrigger(const std::string& name);
    /// Starts a clip by name from its beginning; an unknown clip logs a warning and changes nothing.
    void Play(const std::string& clip);

    /// The clip playing, or null.
    const AnimationClip* currentClip() const;
    /// The playing clip's name, or the empty string.
    const std::string& currentClipName() const;
    /// Seconds into the current cycle of the clip (held at the length when a non-looping clip ended).
    float clipTime() const { return time_; }
    /// clipTime() / length, 0..1.
    float normalizedTime() const;
    /// True once a non-looping clip has reached its end.
    bool finished() const;
    /// The clip being faded out, or null when none is.
    const AnimationClip* fadingClip() const;
    /// Seconds into the faded-out clip, which plays on (its events no longer run).
    float fadingClipTime() const { return fadeTime_; }
    /// How much of the shown pose is the current clip's: 0 when a cross-fade starts, 1 once it ends.
    float blendWeight() const;

    static void Describe(TypeInfo<Animator>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    void Start(int clipIndex);
    int FindClip(const std::string& name) const;
    void Advance(float dt);
    /// Runs the current clip's events up to `t`; false when an event started another clip.
    bool FireUpTo(float t);

    bool active_ = false;
    int current_ = -1;
    std::vector<size_t> eventOrder_;  // the current clip's events by time
    float time_ = 0;
    size_t nextEvent_ = 0;
    long startFrame_ = -1;
    unsigned generation_ = 0;  // grows at every clip start, so an event that switches clips stops the old one
    std::string pendingTrigger_;
    int fading_ = -1;  // the clip being faded out
    float fadeTime_ = 0, fadeElapsed_ = 0, fadeLength_ = 0;
};

}  // namespace eng
