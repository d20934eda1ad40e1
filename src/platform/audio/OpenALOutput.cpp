/*
 * Keeps one OpenAL source per voice id and one buffer per clip, and makes them match the mix
 * whenever Apply runs: new ids get a source and start playing, known ones have their settings
 * updated, and ids missing from the mix are stopped and deleted. Once started, OpenAL moves the
 * playback position itself. The same code drives a real device or a loopback device, whose samples
 * are pulled through Render. Calls that work on sources or buffers make their own context current
 * first, since a device and a recording can exist side by side.
 */
#include "platform/audio/OpenALOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace eng {

namespace {

ALCdevice* Dev(void* d) {
    return static_cast<ALCdevice*>(d);
}
ALCcontext* Ctx(void* c) {
    return static_cast<ALCcontext*>(c);
}

struct LoopbackApi {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    bool ok() const { return open && supported && render; }
};

// Looks the extension's functions up once and keeps them; without the extension the pointers stay
// null and ok() is false.
const LoopbackApi& Loopback() {
    static const LoopbackApi api = [] {
        LoopbackApi a;
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return a;
        a.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        a.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        a.render =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        return a;
    }();
    return api;
}

// The source's spread for a partly 2D sound, placed one unit away: a radius of 0 is a point, and the
// sound widens around the head as the blend goes to 0 (spread = (1 - blend) full turns).
float RadiusForBlend(float blend) {
    // Blend 0.75 gives sin(45 degrees), about 0.71. At blend 0.5 both formulas give 1, so the
    // radius does not jump there; blend 0.25 gives 2. The floor of 0.001 caps the radius at 500.
    if (blend >= 1) return 0;
    if (blend > 0.5f) return std::sin((1 - blend) * 3.14159265f);
    return 1 / (2 * std::max(blend, 1e-3f));
}

// OpenAL's stereo panning puts everything beyond about 60 degrees into one speaker alone, so a sound to
// the side would leave the other ear silent. Heads do not hear that way: the far ear always gets some.
// The bearing is narrowed to at most kWidestBearing either side (front or back kept, height kept), which
// leaves the far ear about 12 dB under the near one for a sound straight to the side.
constexpr float kWidestBearing = 0.52f;  // radians, 30 degrees

// Shrinks the side angle to about a third while keeping the horizontal length and the sign of z. A
// sound straight to the right, (1, 0, 0), has an angle of 90 degrees and becomes about (0.50, 0,
// 0.87).
Vec3 NarrowBearing(Vec3 d) {
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // Straight above or below there is no bearing to narrow, and the division by flat would break
    // down.
    if (flat < 1e-6f) return d;
    const float side = std::asin(std::clamp(d.x / flat, -1.0f, 1.0f));  // -pi/2 .. pi/2
    const float bearing = side * (kWidestBearing / 1.57079633f);
    return Vec3(std::sin(bearing) * flat, d.y, std::cos(bearing) * flat * (d.z < 0 ? -1.0f : 1.0f));
}

}  // namespace

std::unique_ptr<OpenALOutput> OpenALOutput::OpenDevice(const std::string& device, std::string& error) {
    ALCdevice* dev = alcOpenDevice(device.empty() ? nullptr : device.c_str());
    if (!dev) {
        error = device.empty() ? "no default audio device" : "no audio device '" + device + "'";
        return nullptr;
    }
    std::unique_ptr<OpenALOutput> out(new OpenALOutput());
    if (!out->Init(dev, false, 0, error)) return nullptr;
    return out;
}

std::unique_ptr<OpenALOutput> OpenALOutput::OpenLoopback(int sampleRate, std::string& error) {
    const LoopbackApi& api = Loopback();
    if (!api.ok()) {
        error = "this OpenAL has no loopback rendering";
        return nullptr;
    }
    ALCdevice* dev = api.open(nullptr);
    if (!dev) {
        error = "cannot open an OpenAL loopback device";
        return nullptr;
    }
    if (!api.supported(dev, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        // No object owns the device yet, so it has to be closed by hand here.
        alcCloseDevice(dev);
        error = "OpenAL cannot render stereo floats at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    std::unique_ptr<OpenALOutput> out(new OpenALOutput());
    if (!out->Init(dev, true, sampleRate, error)) return nullptr;
    return out;
}

bool OpenALOutput::Init(void* device, bool loopback, int sampleRate, std::string& error) {
    // Stored before anything can fail, so the destructor closes the device when the rest of Init
    // does not succeed; the callers close nothing after this point.
    device_ = device;
    loopback_ = loopback;
    std::vector<ALCint> attrs;
    if (!loopback) attrs = {ALC_FREQUENCY, AudioSystem::kDefaultSampleRate};
    if (loopback) {
        attrs = {ALC_FORMAT_CHANNELS_SOFT,
                 ALC_STEREO_SOFT,
                 ALC_FORMAT_TYPE_SOFT,
                 ALC_FLOAT_SOFT,
                 ALC_FREQUENCY,
                 sampleRate,
                 ALC_HRTF_SOFT,
                 ALC_FALSE};
    }
    // OpenAL reads the attributes as pairs up to a terminating 0.
    attrs.push_back(0);
    context_ = alcCreateContext(Dev(device_), attrs.data());
    if (!context_ || !alcMakeContextCurrent(Ctx(context_))) {
        error = "cannot create an OpenAL context";
        return false;
    }
    ALCint freq = sampleRate;
    // The requested rate is only a wish for a real device, so the rate in force is read back.
    alcGetIntegerv(Dev(device_), ALC_FREQUENCY, 1, &freq);
    sampleRate_ = freq;
    if (const ALCchar* n = alcGetString(Dev(device_), ALC_DEVICE_SPECIFIER)) deviceName_ = n;
    // The mix already holds each voice's distance fading.
    alDistanceModel(AL_NONE);
    radius_ = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS");
    // A clip played at another rate than the mix (a pitch, a device that would not take ours) is
    // resampled; the interpolating default leaves mirror images of the sound above its own top.
    // OpenAL lists its resamplers from the plainest to the finest.
    if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
        const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
        if (count > 0) resampler_ = count - 1;
    }
    return true;
}

OpenALOutput::~OpenALOutput() {
    // The order matters: sources go before the buffers attached to them, because OpenAL refuses to
    // delete a buffer in use. Both need the context current, and the context goes before its
    // device.
    if (context_) {
        MakeCurrent();
        for (auto& [id, src] : channels_) {
            alSourceStop(src);
            alDeleteSources(1, &src);
        }
        for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Ctx(context_));
    }
    if (device_) alcCloseDevice(Dev(device_));
}

void OpenALOutput::MakeCurrent() const {
    if (alcGetCurrentContext() != Ctx(context_)) alcMakeContextCurrent(Ctx(context_));
}

unsigned OpenALOutput::BufferFor(const ClipRef& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.second;
    // May synthesise the clip on this thread or wait for the worker to finish it; later calls for
    // the same clip return the stored buffer and skip this.
    const std::vector<float>& samples = clip->Samples();
    std::vector<int16_t> pcm(samples.size());
    // Maps -1..1 to -32767..32767, so 0.5 becomes 16384. The clamp keeps a stray sample from
    // overflowing 16 bits.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
    ALuint buf = 0;
    // Clears any earlier error, so the check below speaks only for the calls in between.
    alGetError();
    alGenBuffers(1, &buf);
    alBufferData(buf, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        if (buf) alDeleteBuffers(1, &buf);
        return 0;
    }
    buffers_[clip.get()] = {clip, buf};
    return buf;
}

void OpenALOutput::Preload(const ClipRef& clip) {
    if (!clip) return;
    MakeCurrent();
    BufferFor(clip);
}

void OpenALOutput::Apply(const std::vector<VoiceMix>& voices, float listenerGain, Log* log) {
    MakeCurrent();
    alListenerf(AL_GAIN, Clamp01(listenerGain));
    std::unordered_set<uint64_t> seen;
    for (const VoiceMix& v : voices) {
        seen.insert(v.voiceId);
        auto it = channels_.find(v.voiceId);
        const bool fresh = it == channels_.end();
        ALuint src = 0;
        if (fresh) {
            const ALuint buf = BufferFor(v.clip);
            if (!buf) continue;
            alGetError();
            alGenSources(1, &src);
            // A voice that gets no source is not recorded in channels_, so later calls try it
            // again and start it at the time it has reached by then. The warning is given once per
            // output.
            if (alGetError() != AL_NO_ERROR) {
                if (log && !warnedFull_)
                    log->Warning("audio: out of OpenAL channels; some sounds stay silent");
                warnedFull_ = true;
                continue;
            }
            alSourcei(src, AL_BUFFER, static_cast<ALint>(buf));
            // The mix gives directions in the listener's frame already, so positions are relative
            // and OpenAL's own listener stays where it is.
            alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
            if (resampler_ >= 0) alSourcei(src, AL_SOURCE_RESAMPLER_SOFT, resampler_);
            channels_[v.voiceId] = src;
        } else {
            src = it->second;
        }
        alSourcef(src, AL_GAIN, std::clamp(v.gain, 0.0f, 1.0f));
        alSourcef(src, AL_PITCH, std::max(v.pitch, 0.0f));
        alSourcei(src, AL_LOOPING, v.looping ? AL_TRUE : AL_FALSE);
        const float blend = Clamp01(v.spatialBlend);
        // A fully 2D voice, or one too close to have a bearing, is put at the listener's own
        // position and so is not panned to a side.
        const bool inHead = blend <= 0 || glm::dot(v.direction, v.direction) < 1e-8f;
        // Our forward is +z; OpenAL's is -z.
        const Vec3 d = inHead ? Vec3(0) : NarrowBearing(v.direction);
        const Vec3 p(d.x, d.y, -d.z);
        alSource3f(src, AL_POSITION, p.x, p.y, p.z);
        if (radius_) alSourcef(src, AL_SOURCE_RADIUS, inHead ? 0.0f : RadiusForBlend(blend));
        if (fresh) {
            // A voice can be new to this output yet well under way, as when a recording starts
            // during a long clip; the offset brings it into step. Channels already playing are not
            // repositioned.
            if (v.time > 0) alSourcef(src, AL_SEC_OFFSET, std::min(v.time, v.clip->length()));
            alSourcePlay(src);
        }
    }
    for (auto it = channels_.begin(); it != channels_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        // The voice ended, was stopped or was replaced by a restart. erase returns the next entry,
        // which keeps the walk valid.
        alSourceStop(it->second);
        alDeleteSources(1, &it->second);
        it = channels_.erase(it);
    }
}

void OpenALOutput::Render(float* interleaved, int frames) {
    // A real device plays by itself, so there is nothing to pull. The loopback format is stereo,
    // so the caller's array must hold two floats per frame: 100 frames need 200.
    if (!loopback_ || frames <= 0) return;
    Loopback().render(Dev(device_), interleaved, frames);
}

std::optional<OpenALOutput::ChannelState> OpenALOutput::Channel(uint64_t voiceId) const {
    auto it = channels_.find(voiceId);
    if (it == channels_.end()) return std::nullopt;
    MakeCurrent();
    const ALuint s = it->second;
    // The values come from OpenAL rather than from the last mix, so they show what is in force.
    // The position keeps OpenAL's z, whose sign is opposite to the mix's, and its narrowed
    // bearing.
    ChannelState c;
    ALint state = 0, looping = 0, relative = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    alGetSourcei(s, AL_LOOPING, &looping);
    alGetSourcei(s, AL_SOURCE_RELATIVE, &relative);
    alGetSourcef(s, AL_GAIN, &c.gain);
    alGetSourcef(s, AL_PITCH, &c.pitch);
    alGetSourcef(s, AL_SEC_OFFSET, &c.offset);
    alGetSource3f(s, AL_POSITION, &c.position.x, &c.position.y, &c.position.z);
    c.playing = state == AL_PLAYING;
    c.looping = looping == AL_TRUE;
    c.relative = relative == AL_TRUE;
    return c;
}

float OpenALOutput::listenerGain() const {
    MakeCurrent();
    float g = 0;
    alGetListenerf(AL_GAIN, &g);
    return g;
}

}  // namespace eng
