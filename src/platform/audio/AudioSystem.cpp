/*
 * Loads the clip library, tracks which sources sound and which listener hears them, and hands each
 * frame's mix to the sound device and the recorder. Sources enter the list through List when they
 * start a voice and leave it in PostLateUpdate once silent. PostLateUpdate advances the voices
 * first, then builds one Mix that both outputs share. The library loads on first need, and a
 * worker thread synthesises its clips once a device is open. Without a device or a recorder,
 * voices still advance, so game logic sees the same playback.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALOutput.h"
#include "platform/audio/WavRecorder.h"
#include "platform/core/DataFile.h"

namespace eng {

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;

// Library --------------------------------------------------------------------------------------------

void AudioSystem::EnsureLibrary() {
    // One attempt only. The explicit loaders set the flag too, so a library loaded by hand is not
    // replaced by the default one.
    if (libraryTried_) return;
    libraryTried_ = true;
    // A failure in this default load halts the engine, while a direct LoadLibrary call just
    // returns false.
    if (!LoadLibrary(engine().options().assetsDir + "/audio/clips.json"))
        engine().Halt("audio clips: " + libraryError_);
}

bool AudioSystem::LoadLibrary(const std::string& path) {
    libraryTried_ = true;
    std::ifstream in(path);
    if (!in) {
        library_.clear();
        libraryError_ = path + ": cannot read the clip library";
        engine().log.Error("audio clips: " + libraryError_);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadLibraryText(ss.str(), path);
}

bool AudioSystem::LoadLibraryText(const std::string& text, const std::string& fileName) {
    libraryTried_ = true;
    // The old library goes before parsing, so a failed load leaves it empty with the reason in
    // libraryError_. Clips held elsewhere live on through their shared pointers.
    library_.clear();
    libraryError_.clear();
    synth::ClipLibraryFile file;
    if (const Error e = ReadData(text, fileName, file); e.failed()) {
        libraryError_ = e.text();
        engine().log.Error("audio clips: " + libraryError_);
        return false;
    }
    std::map<std::string, ClipRef> lib;
    for (auto& [name, recipe] : file.clips) {
        // The captions ride beside the recipe; the synthesiser never reads them.
        ClipCaption caption{recipe.caption, recipe.captionEnd};
        // Moves the recipe away, so its captions have to be copied before this.
        lib[name] = std::make_shared<const AudioClip>(std::move(recipe), file.sampleRate, std::move(caption));
    }
    library_ = std::move(lib);
    return true;
}

// Gives null for an unknown name.
ClipRef AudioSystem::Find(const std::string& name) {
    EnsureLibrary();
    auto it = library_.find(name);
    return it == library_.end() ? nullptr : it->second;
}

std::vector<ClipRef> AudioSystem::Clips() {
    EnsureLibrary();
    std::vector<ClipRef> out;
    for (auto& [name, c] : library_) out.push_back(c);
    return out;
}

const std::string& AudioSystem::libraryError() {
    EnsureLibrary();
    return libraryError_;
}

// Output ---------------------------------------------------------------------------------------------

bool AudioSystem::EnableOutput(const std::string& device) {
    if (output_) return true;
    // A device that failed to open is not tried again; later calls return false without another
    // warning.
    if (outputTried_) return false;
    outputTried_ = true;
    std::string err;
    output_ = OpenALOutput::OpenDevice(device, err);
    if (!output_) {
        engine().log.Warning("audio: " + err + "; the game plays without sound");
        return false;
    }
    prewarm_ = Clips();
    // Shortest first, with the name settling ties. The worker and PostLateUpdate both take clips
    // from the back, so the longest are made and preloaded first.
    std::sort(prewarm_.begin(), prewarm_.end(), [](const ClipRef& a, const ClipRef& b) {
        return a->length() < b->length() || (a->length() == b->length() && a->name() < b->name());
    });
    // Synthesis is a few hundred milliseconds of CPU; made here it is done behind the loading screen and
    // the menu instead of in the first frame of the game.
    synthesis_ = std::jthread([clips = prewarm_](std::stop_token stop) {
        // Works on its own copy of the list, as PostLateUpdate shrinks prewarm_ meanwhile. Stop is
        // checked between clips, so a shutdown waits for the clip in progress at most.
        for (auto it = clips.rbegin(); it != clips.rend() && !stop.stop_requested(); ++it) (*it)->Samples();
    });
    return true;
}

void AudioSystem::OnSceneActivated(Scene& scene) {
    // Comes before the output check, so a broken library halts runs without sound as well.
    EnsureLibrary();
    if (!output_) return;
    // The beds a scene plays from its start are the longest clips; making them during the load keeps the
    // first frames smooth.
    for (GameObject* o : scene.Objects())
        for (AudioSource* s : o->GetComponents<AudioSource>()) output_->Preload(s->clip);
}

// Returns an empty string on success, otherwise the reason.
std::string AudioSystem::StartRecording(const std::string& path) {
    if (recorder_) return "already recording";
    std::string err;
    recorder_ = WavRecorder::Open(path, err);
    return recorder_ ? "" : err;
}

double AudioSystem::StopRecording() {
    if (!recorder_) return 0;
    // Read before the reset, which destroys the recorder.
    const double s = recorder_->seconds();
    recorder_.reset();
    return s;
}

// Mix ------------------------------------------------------------------------------------------------

void AudioSystem::List(AudioSource& s) {
    // A second entry would advance the source's voices twice a frame.
    if (s.listed_) return;
    s.listed_ = true;
    sounding_.emplace_back(&s);
}

void AudioSystem::AddListener(AudioListener& l) {
    // Removing first moves a listener enabled again to the end, where listener() starts its
    // search.
    RemoveListener(l);
    listeners_.emplace_back(&l);
}

void AudioSystem::RemoveListener(AudioListener& l) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

AudioListener* AudioSystem::listener() const {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (AudioListener* l = it->get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

std::vector<AudioSource*> AudioSystem::SoundingSources() const {
    std::vector<AudioSource*> out;
    for (auto& r : sounding_)
        if (AudioSource* s = r.get(); s && s->sounding()) out.push_back(s);
    return out;
}

// Without a listener the ear is at the world's origin, unrotated.
std::vector<VoiceMix> AudioSystem::Mix() const {
    Vec3 ear(0);
    Quat facing(1, 0, 0, 0);
    if (AudioListener* l = listener()) {
        ear = l->transform().position();
        facing = l->transform().rotation();
    }
    const Quat toLocal = glm::inverse(facing);
    std::vector<VoiceMix> out;
    for (AudioSource* s : SoundingSources()) {
        // Turned into the listener's own axes, which leaves the distance unchanged.
        const Vec3 offset = toLocal * (s->transform().position() - ear);
        const float dist = glm::length(offset);
        const float blend = Clamp01(s->spatialBlend);
        // Blend 0 ignores distance and 1 applies it fully; blend 0.5 with an attenuation of 0.5
        // gives 0.75.
        const float fade = Lerp(1, s->Attenuation(dist), blend);
        auto add = [&](const AudioVoice& v) {
            VoiceMix m;
            m.voiceId = v.id;
            m.clip = v.clip;
            m.time = v.time;
            m.looping = !v.oneShot && s->loop;
            // A muted voice stays in the mix at gain 0 and keeps its place in the clip. The
            // product is capped: volume 0.5, scale 3 and fade 0.8 make 1.2, which becomes 1.
            m.gain = s->mute ? 0 : std::min(1.0f, Clamp01(s->volume) * std::max(v.volumeScale, 0.0f) * fade);
            m.pitch = std::max(s->pitch, 0.0f);
            // A source practically at the ear has no direction, and dividing by its distance would
            // blow up.
            m.direction = dist > 1e-4f ? offset / dist : Vec3(0);
            m.spatialBlend = blend;
            out.push_back(std::move(m));
        };
        if (const AudioVoice* v = s->mainVoice()) add(*v);
        for (const AudioVoice& v : s->oneShots()) add(v);
    }
    return out;
}

// Differs from Mix in using a levelled frame, so tilting the head does not change where a caption
// points.
std::vector<CaptionedVoice> AudioSystem::CaptionedVoices() const {
    Vec3 ear(0), ahead(0, 0, 1);
    if (AudioListener* l = listener()) {
        ear = l->transform().position();
        const Transform& t = l->transform();
        ahead = t.forward();
        // Looking straight down or up, the view's top edge is where it would face once level.
        if (std::hypot(ahead.x, ahead.z) < 1e-3f) ahead = ahead.y < 0 ? t.up() : -t.up();
    }
    ahead.y = 0;
    ahead = glm::length(ahead) > 1e-6f ? glm::normalize(ahead) : Vec3(0, 0, 1);
    // Facing +z gives right = +x. Facing +x, a source 3 m along +x becomes (0, 0, 3), straight
    // ahead.
    const Vec3 right(ahead.z, 0, -ahead.x);
    std::vector<CaptionedVoice> out;
    for (AudioSource* s : SoundingSources()) {
        const Vec3 offset = s->transform().position() - ear;
        const Vec3 level(glm::dot(offset, right), offset.y, glm::dot(offset, ahead));
        const float dist = glm::length(level);
        const float blend = Clamp01(s->spatialBlend);
        const float fade = Lerp(1, s->Attenuation(dist), blend);
        auto add = [&](const AudioVoice& v) {
            if (!v.clip) return;
            const ClipCaption& own = v.clip->caption();
            CaptionedVoice c;
            // The two texts are taken as a pair, from the source if its caption is set and
            // otherwise from the clip.
            c.caption = s->caption.empty() ? own.caption : s->caption;
            c.captionEnd = s->caption.empty() ? own.captionEnd : s->captionEnd;
            // Voices without a caption are left out of the result.
            if (c.caption.empty()) return;
            c.source = s;
            c.voiceId = v.id;
            c.direction = dist > 1e-4f ? level / dist : Vec3(0);
            c.spatialBlend = blend;
            // Built from distance and the voice's scale alone; the source's volume and mute do not
            // enter, and the value may exceed 1.
            c.loudness = fade * std::max(v.volumeScale, 0.0f);
            out.push_back(std::move(c));
        };
        if (const AudioVoice* v = s->mainVoice()) add(*v);
        for (const AudioVoice& v : s->oneShots()) add(v);
    }
    return out;
}

void AudioSystem::PostLateUpdate() {
    // Unscaled time, so sounds run on while the game's time scale is 0.
    const float dt = engine().time.unscaledDeltaTime;
    const long frame = engine().time.frameCount;
    for (auto& r : sounding_)
        if (AudioSource* s = r.get()) s->Advance(dt, frame);
    std::erase_if(sounding_, [](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        if (s && s->sounding()) return false;
        // Lets List enter the source again when it next starts a voice.
        if (s) s->listed_ = false;
        return true;
    });
    // Only a clip the worker has finished: waiting for one would stall this frame.
    if (output_ && !prewarm_.empty() && prewarm_.back()->synthesised()) {
        // At most one clip a frame, to spread the cost of preloading.
        output_->Preload(prewarm_.back());
        prewarm_.pop_back();
    }
    if (!output_ && !recorder_) return;
    // Taken after the advance and the clean-up, so ended voices are gone from it.
    const std::vector<VoiceMix> mix = Mix();
    if (output_) output_->Apply(mix, listenerGain(), &engine().log);
    if (recorder_) {
        recorder_->output().Apply(mix, listenerGain(), &engine().log);
        // Follows Apply, so the recorder moves on by dt with this frame's mix already set.
        recorder_->Advance(dt);
    }
}

}  // namespace eng
