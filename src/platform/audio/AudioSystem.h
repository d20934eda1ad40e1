#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundCaption.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"

namespace eng {

class AudioSource;
class AudioListener;
class OpenALOutput;
class WavRecorder;

/// What an output plays for one voice this frame, seen from the listener.
struct VoiceMix {
    uint64_t voiceId = 0;
    ClipRef clip;
    float time = 0;  // seconds into the clip
    bool looping = false;
    float gain = 0;  // volume × one-shot scale × distance fading, 0 when muted; the master volume is apart
    float pitch = 1;
    Vec3 direction{
        0};  // towards the source in the listener's frame (x right, y up, z forward); 0 in the head
    float spatialBlend = 0;
};

/// The audio service: the clip library, the sources' voices on real time, the master volume, and the
/// real output when the game has a window. Headless runs keep the whole model and never open a device.
class AudioSystem final : public Subsystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    /// The rate clips are made at when the library does not say; the device mixes at it too, so a clip
    /// at its own pitch reaches the speakers without resampling.
    static constexpr int kDefaultSampleRate = 44100;

    /// 0 silences every sound, 1 is normal; values outside are clamped when applied.
    float masterVolume = 1;

    // Clip library (assets/audio/clips.json, loaded on first use) ------------------------------------
    // Beside its recipe a clip may name its "caption" and "captionEnd", entries of the "UI Text" table.
    /// The clip called `name`, or null.
    ClipRef Find(const std::string& name);
    /// Every clip, by name.
    std::vector<ClipRef> Clips();
    /// Why the library did not load; "" when it did.
    const std::string& libraryError();
    /// Replaces the library with the recipes in `path`. A bad file logs one error naming the file and the
    /// fault and leaves the library empty (false).
    bool LoadLibrary(const std::string& path);
    bool LoadLibraryText(const std::string& text, const std::string& fileName);

    // Output -----------------------------------------------------------------------------------------
    /// Opens the sound device (the default one when `device` is empty) and plays the game through it.
    /// Without a usable device it logs one warning, stays silent and returns false. With a device, the
    /// whole library is synthesised on a worker thread from then on, the longest clips (the scenes' beds)
    /// first, and handed to the device as each is ready, one a frame; a scene activating before its clips
    /// are made waits for just those.
    bool EnableOutput(const std::string& device = {});
    OpenALOutput* output() const { return output_.get(); }
    /// Renders what the game plays, frame by frame as real time passes, into a WAV file; no device is
    /// opened. Returns an error text, "" once recording.
    std::string StartRecording(const std::string& path);
    /// Ends the recording and closes its file; returns the seconds recorded.
    double StopRecording();
    bool recording() const { return recorder_ != nullptr; }

    // The mix ----------------------------------------------------------------------------------------
    /// Sources with at least one voice, in the order they started sounding.
    std::vector<AudioSource*> SoundingSources() const;
    /// The listener that hears the game, or null (then 3D sounds are heard from the world origin).
    AudioListener* listener() const;
    /// Every voice as the outputs play it now.
    std::vector<VoiceMix> Mix() const;
    /// Every voice now sounding whose source or clip has a caption, in the order of Mix.
    std::vector<CaptionedVoice> CaptionedVoices() const;
    float listenerGain() const { return Clamp01(masterVolume); }

    void OnSceneActivated(Scene& scene) override;
    void PostLateUpdate() override;

private:
    friend class AudioSource;
    friend class AudioListener;
    uint64_t NextVoiceId() { return ++lastVoiceId_; }
    void List(AudioSource& s);
    void AddListener(AudioListener& l);
    void RemoveListener(AudioListener& l);
    void EnsureLibrary();

    std::map<std::string, ClipRef> library_;
    std::string libraryError_;
    bool libraryTried_ = false;
    std::vector<Ref<AudioSource>> sounding_;
    std::vector<Ref<AudioListener>> listeners_;
    uint64_t lastVoiceId_ = 0;
    std::unique_ptr<OpenALOutput> output_;
    bool outputTried_ = false;
    std::vector<ClipRef> prewarm_;  // clips still to prepare for the device, the longest last
    std::unique_ptr<WavRecorder> recorder_;
    std::jthread synthesis_;  // makes the samples of prewarm_, stopped and joined before the clips go
};

}  // namespace eng
