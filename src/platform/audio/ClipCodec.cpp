// Scene data names a clip of the library; the clip itself comes from the engine's audio system.
#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

namespace eng {

void ReadClip(const json& j, void* clip, LoadContext& c) {
    ClipRef& v = *static_cast<ClipRef*>(clip);
    if (j.is_null()) return v.reset();
    if (!j.is_string()) return c.Fail("expected an audio clip name, got " + Excerpt(j));
    AudioSystem* audio = c.engine() ? c.engine()->Get<AudioSystem>() : nullptr;
    if (!audio) return c.Fail("no audio system to find clip '" + j.get<std::string>() + "'");
    v = audio->Find(j.get<std::string>());
    if (v) return;
    std::string why = "unknown audio clip '" + j.get<std::string>() + "'";
    if (!audio->libraryError().empty()) why += " (the clip library did not load)";
    c.Fail(why);
}

json WriteClip(const void* clip) {
    if (auto& v = *static_cast<const ClipRef*>(clip)) return v->name();
    return nullptr;
}

}  // namespace eng
