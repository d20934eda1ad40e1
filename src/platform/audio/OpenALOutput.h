#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSystem.h"

namespace eng {

/// Plays the mix through OpenAL: one channel per voice, one buffer per clip (synthesised and uploaded the
/// first time the clip plays, then kept). Distance fading comes from the mix; OpenAL only pans, and never
/// so far that one ear hears nothing. A device mixes at the clips' rate where it can.
class OpenALOutput {
public:
    /// Opens a sound device ("" for the default); null with the reason in `error` when there is none.
    static std::unique_ptr<OpenALOutput> OpenDevice(const std::string& device, std::string& error);
    /// An output that plays into memory, rendered on demand with Render (stereo, no head filtering).
    static std::unique_ptr<OpenALOutput> OpenLoopback(int sampleRate, std::string& error);
    ~OpenALOutput();
    OpenALOutput(const OpenALOutput&) = delete;
    OpenALOutput& operator=(const OpenALOutput&) = delete;

    /// Brings the channels in line with the mix: new voices start at their time, voices gone from the mix
    /// stop, the others follow gain, pitch, looping and direction. Running out of channels is told once to
    /// `log`; the voices without one stay silent.
    void Apply(const std::vector<VoiceMix>& voices, float listenerGain, Log* log = nullptr);
    /// Synthesises and uploads a clip now, so its first play costs nothing.
    void Preload(const ClipRef& clip);
    /// Loopback outputs only: renders `frames` stereo frames (interleaved) of what plays now.
    void Render(float* interleaved, int frames);

    bool loopback() const { return loopback_; }
    int sampleRate() const { return sampleRate_; }
    const std::string& deviceName() const { return deviceName_; }
    size_t bufferCount() const { return buffers_.size(); }
    size_t channelCount() const { return channels_.size(); }

    /// A voice's channel as OpenAL holds it, for checks.
    struct ChannelState {
        bool playing = false;
        bool looping = false;
        bool relative = false;
        float gain = 0;
        float pitch = 0;
        float offset = 0;  // seconds
        Vec3 position{0};  // OpenAL's axes: x right, y up, -z forward
    };
    std::optional<ChannelState> Channel(uint64_t voiceId) const;
    /// The listener gain as OpenAL holds it.
    float listenerGain() const;

private:
    OpenALOutput() = default;
    bool Init(void* device, bool loopback, int sampleRate, std::string& error);
    void MakeCurrent() const;
    unsigned BufferFor(const ClipRef& clip);

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    bool loopback_ = false;
    bool radius_ = false;  // AL_EXT_SOURCE_RADIUS: lets a partly 2D sound spread instead of pinpoint
    int resampler_ = -1;   // AL_SOFT_source_resampler's finest, or -1 for OpenAL's default
    int sampleRate_ = 0;
    std::string deviceName_;
    std::unordered_map<const AudioClip*, std::pair<ClipRef, unsigned>> buffers_;
    std::unordered_map<uint64_t, unsigned> channels_;
    bool warnedFull_ = false;
};

}  // namespace eng
