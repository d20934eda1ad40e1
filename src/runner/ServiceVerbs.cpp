// The verbs that set the world around the game as a phone would: the device, its network route, the ad
// network, the app's trips to the background, held keys; and what a script may ask of the audio and the
// stored preferences.

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/adsdk/Ads.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Codecs.h"
#include "platform/device/AppEvents.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/input/KeyHold.h"
#include "platform/render/UIDraw.h"
#include "runner/Play.h"
#include "runner/Verb.h"

namespace runner {

namespace {

// Leaves `why` alone on a wrong word count and fills it when a word itself is wrong.
bool CheckHold(const Args& a, std::string& why) {
    if (a.size() != 2) return false;
    if (!a.KeyName(0)) {
        why = "unknown key '" + a[0] + "'";
        return false;
    }
    // The range admits 0, so the second test is what demands a positive time. Written as `!(*s >
    // 0)`, it would turn down a NaN as well.
    if (const auto s = a.Number(1, 0, kAnyNumber); !s || !(*s > 0)) {
        why = "hold needs a positive number of seconds";
        return false;
    }
    return true;
}
// Starts the hold and returns at once. The frames during which the key is down come from later
// lines, such as `wait`.
Result RunHold(Play& p, const Args& a) {
    auto* hold = p.engine.Get<eng::KeyHold>();
    if (!hold) return Result::Bad("no key hold service");
    hold->Hold(*a.KeyName(0), *a.Number(1, 0, kAnyNumber));
    return Result::Ok();
}

// The position in this list is the index into `kRoute` in RunNet, so both must keep the same
// order: `carrier` is 1 and picks CarrierData.
std::optional<size_t> Route(const Args& a) {
    return a.OneOf(0, {"off", "carrier", "local"});
}
bool CheckNet(const Args& a, std::string& why) {
    if (a.size() != 1) return false;
    if (!Route(a)) why = "unknown network state '" + a[0] + "'";
    // Success is read from `why` being empty, so the caller has to pass it in empty.
    return why.empty();
}
Result RunNet(Play& p, const Args& a) {
    static constexpr eng::NetworkReachability kRoute[] = {eng::NetworkReachability::NotReachable,
                                                          eng::NetworkReachability::CarrierData,
                                                          eng::NetworkReachability::LocalNetwork};
    // The word is looked up a second time; the dereference relies on CheckNet having accepted the
    // line.
    p.engine.Get<eng::Device>()->SetReachability(kRoute[*Route(a)]);
    return Result::Ok();
}

bool CheckSeed(const Args& a, std::string&) {
    // The full unsigned 32-bit range, 0 included, so the cast in RunSeed keeps each accepted value
    // as written.
    return a.size() == 1 && a.Integer(0, 0, UINT32_MAX);
}
Result RunSeed(Play& p, const Args& a) {
    p.engine.Get<eng::Device>()->SetSeed(static_cast<unsigned>(*a.Integer(0, 0, UINT32_MAX)));
    return Result::Ok();
}

bool CheckMemory(const Args& a, std::string&) {
    // Starts at 1, so a device with no memory cannot be set, and ends where RunMemory's cast to
    // int still holds.
    return a.size() == 1 && a.Integer(0, 1, INT32_MAX);
}
Result RunMemory(Play& p, const Args& a) {
    p.engine.Get<eng::Device>()->SetSystemMemoryMB(static_cast<int>(*a.Integer(0, 1, INT32_MAX)));
    return Result::Ok();
}

bool CheckResolution(const Args& a, std::string&) {
    // Both sides must be given and be at least 1, which keeps a zero width or height from reaching
    // the device.
    return a.size() == 2 && a.Integer(0, 1, 100000) && a.Integer(1, 1, 100000);
}
Result RunResolution(Play& p, const Args& a) {
    p.engine.Get<eng::Device>()->SetNativeResolution(static_cast<int>(*a.Integer(0, 1, 100000)),
                                                     static_cast<int>(*a.Integer(1, 1, 100000)));
    return Result::Ok();
}

// CheckAds and RunAds both go by the position in this list, `fill` 0 to `watch` 4. A setting added
// anywhere but the end shifts the numbers in both.
std::optional<size_t> AdSetting(const Args& a) {
    return a.OneOf(0, {"fill", "latency", "fail-load", "fail-show", "watch"});
}
// Which values are allowed depends on the setting: `ads fill 0.5` passes, while `ads fill 2` and
// `ads watch on` are refused with a message naming what was expected.
bool CheckAds(const Args& a, std::string& why) {
    if (a.size() != 2) return false;
    const auto setting = AdSetting(a);
    if (!setting) {
        why = "unknown ads setting '" + a[0] + "'";
    } else if (*setting == 0) {
        if (!a.Number(1, 0, 1)) why = "expected a fill rate from 0 to 1";
    } else if (*setting == 1) {
        if (!a.Number(1, 0, 86400)) why = "expected a latency from 0 to 86400 seconds";
    } else if (*setting < 4) {
        if (!a.OneOf(1, {"on", "off"})) why = "expected on|off";
    } else if (!a.OneOf(1, {"full", "skip"})) {
        why = "expected full|skip";
    }
    return why.empty();
}
Result RunAds(Play& p, const Args& a) {
    auto* sdk = p.engine.Get<eng::ads::AdsSdk>();
    if (!sdk) return Result::Bad("no ad network");
    // A reference, so the change lands in the network's own settings. Each line alters one of them
    // and leaves the others as earlier lines set them.
    eng::ads::NetworkSettings& s = sdk->settings;
    // Read before the switch for the two numeric settings. For words such as `on` or `full` there
    // is no number, and the 0 put in its place is not used.
    const float number = a.Number(1).value_or(0);
    switch (*AdSetting(a)) {
        case 0:
            s.fillRate = number;
            break;
        case 1:
            s.loadLatency = number;
            break;
        case 2:
            s.failLoad = a[1] == "on";
            break;
        case 3:
            s.failShow = a[1] == "on";
            break;
        // Only `watch` is left here, as CheckAds has refused every other word.
        default:
            s.watchFull = a[1] == "full";
            break;
    }
    return Result::Ok();
}

bool CheckApp(const Args& a, std::string&) {
    return a.size() == 1 && a.OneOf(0, {"background", "foreground"});
}
// Tells the ad network alone about the change of state. The game's own window notifications are
// played by `appevent`.
Result RunApp(Play& p, const Args& a) {
    auto* sdk = p.engine.Get<eng::ads::AdsSdk>();
    if (!sdk) return Result::Bad("no ad network");
    // CheckApp admits two words, so whatever is not `foreground` is `background`.
    sdk->NotifyAppState(a[0] == "foreground" ? eng::ads::AppState::Foreground
                                             : eng::ads::AppState::Background);
    return Result::Ok();
}

// "appevent FocusLost" plays a window notification in a headless scenario.
std::optional<size_t> AppEventOf(const Args& a) {
    // The index found here is cast straight to the enum in RunAppEvent, so the names have to stand
    // in the order of the enum's values, counted from 0.
    const auto& names = eng::EnumNames<eng::AppEvent>::names;
    for (size_t i = 0; i < names.size(); ++i)
        if (a[0] == names[i]) return i;
    return std::nullopt;
}
bool CheckAppEvent(const Args& a, std::string& why) {
    if (a.size() != 1) return false;
    if (!AppEventOf(a)) why = "unknown notification '" + a[0] + "'";
    return why.empty();
}
Result RunAppEvent(Play& p, const Args& a) {
    // Without an AppEvents service the line does nothing and still counts as run, unlike `hold` or
    // `app`, which report a missing service as a bad line.
    if (auto* events = p.engine.Get<eng::AppEvents>())
        events->Notify(static_cast<eng::AppEvent>(*AppEventOf(a)));
    return Result::Ok();
}

// Two decimals keep the times in the log short and of one form: 1.5 is written as 1.50.
std::string Seconds(float s) {
    return fmt::format("{:.2f}", s);
}
Result RunSounds(Play& p, const Args&) {
    eng::Engine& e = p.engine;
    auto* audio = e.Get<eng::AudioSystem>();
    if (!audio) return Result::Bad("no audio system");
    auto sources = audio->SoundingSources();
    // Sorted by object path so the log does not depend on the order the audio system lists its
    // sources in. Sources on the same object compare equal, and their order among themselves is
    // not fixed.
    std::sort(sources.begin(), sources.end(), [](eng::AudioSource* a, eng::AudioSource* b) {
        return a->gameObject().Path() < b->gameObject().Path();
    });
    // Counts sources, not voices: one source with a main voice and two one-shots is reported as 1
    // and followed by three `sound` lines.
    e.log.Info(fmt::format("sounds: master volume {}, {} source(s) sounding", audio->listenerGain(),
                           sources.size()));
    for (eng::AudioSource* s : sources) {
        const std::string where = s->gameObject().Path();
        const std::string vol = s->mute ? "muted" : fmt::format("volume {}", s->volume);
        // A source may be sounding through one-shots alone, and then has no main voice to report.
        if (const eng::AudioVoice* v = s->mainVoice())
            e.log.Info(fmt::format("sound {}: playing '{}' {}/{} s{}, {}", where, v->clip->name(),
                                   Seconds(v->time), Seconds(v->clip->length()), s->loop ? " loop" : "",
                                   vol));
        for (const eng::AudioVoice& v : s->oneShots())
            e.log.Info(fmt::format("sound {}: one-shot '{}' {}/{} s, {}", where, v.clip->name(),
                                   Seconds(v.time), Seconds(v.clip->length()), vol));
    }
    return Result::Ok();
}

// `stop` is a reserved word here, so it cannot serve as the name of a recording.
Result RunRecordAudio(Play& p, const Args& a) {
    auto* audio = p.engine.Get<eng::AudioSystem>();
    if (!audio) return Result::Bad("no audio system");
    if (a[0] == "stop") {
        // Stopping without a running recording is treated as a mistake in the script, so a
        // recording that never started does not go unnoticed.
        if (!audio->recording()) return Result::Bad("no recording to stop");
        const double s = audio->StopRecording();
        p.engine.log.Info(fmt::format("audio: recorded {:.2f} s", s));
        return Result::Ok();
    }
    // StartRecording answers with an error text, and an empty one means the recording has begun.
    const std::string err = audio->StartRecording(a[0]);
    if (!err.empty()) return Result::Bad("record-audio: " + err);
    p.engine.log.Info("audio: recording to " + a[0]);
    return Result::Ok();
}

// Lets a script check what a play stored, e.g. that the game-over panel marked the game as finished once:
// logs "stored KEY = VALUE (TYPE)", or "stored KEY: absent".
Result RunStored(Play& p, const Args& a) {
    const nlohmann::json all = p.engine.prefs.ToJson();
    const auto it = all.find(a[0]);
    // Absent or present, the line succeeds and only logs; judging the result is left to a
    // following `expect`. The value is written as JSON, so a stored text appears in quotes and a
    // number without them.
    if (it == all.end())
        p.engine.log.Info(fmt::format("stored {}: absent", a[0]));
    else
        p.engine.log.Info(fmt::format("stored {} = {} ({})", a[0], (*it)["value"].dump(),
                                      (*it)["type"].get<std::string>()));
    return Result::Ok();
}

// What a player can read on the screen now: "texts: N shown", then "text PATH: TEXT" for each label drawn,
// back to front (the last drawn is on top), its line breaks written as \n.
Result RunTexts(Play& p, const Args&) {
    // Holds pointers into `draw` below, which is const and lives to the end of the function, so
    // they stay valid while the lines are logged.
    std::vector<const eng::UIDrawCmd*> texts;
    const std::vector<eng::UIDrawCmd> draw = eng::BuildUIDrawList(p.engine);
    // Leaves out empty labels and those whose colour has an alpha of 0, which a player could not
    // read.
    for (const eng::UIDrawCmd& c : draw)
        if (c.kind == eng::UIDrawCmd::Kind::Text && !c.text.empty() && c.color.w > 0) texts.push_back(&c);
    p.engine.log.Info(fmt::format("texts: {} shown", texts.size()));
    for (const eng::UIDrawCmd* c : texts) {
        std::string text;
        // Writes a line break as a backslash and an n, so each label stays one log line and an
        // `expect` can match across the break.
        for (char ch : c->text) text += ch == '\n' ? std::string("\\n") : std::string(1, ch);
        // A text command without a source object is still listed, with `?` for its path.
        p.engine.log.Info(fmt::format("text {}: {}", c->source ? c->source->Path() : "?", text));
    }
    return Result::Ok();
}

}  // namespace

void AddServiceVerbs(VerbTable& verbs) {
    verbs["hold"] = {"hold KEY SECONDS", CheckHold, RunHold};
    verbs["net"] = {"net off|carrier|local", CheckNet, RunNet};
    verbs["seed"] = {"seed N (0 to 4294967295)", CheckSeed, RunSeed};
    verbs["memory"] = {"memory MB", CheckMemory, RunMemory};
    verbs["resolution"] = {"resolution W H (pixels, 1 to 100000)", CheckResolution, RunResolution};
    verbs["ads"] = {"ads fill RATE | latency SECONDS | fail-load on|off | fail-show on|off | watch full|skip",
                    CheckAds, RunAds};
    verbs["app"] = {"app background|foreground", CheckApp, RunApp};
    // The usage text spells out the notification names by hand, while CheckAppEvent reads them
    // from the enum's name table. A renamed or added event needs this text changed too.
    verbs["appevent"] = {"appevent FocusLost|FocusGained|WillEnterBackground|DidEnterForeground",
                         CheckAppEvent, RunAppEvent};
    verbs["sounds"] = {"sounds", NoWords, RunSounds};
    verbs["record-audio"] = {"record-audio FILE.wav | record-audio stop", OneWord, RunRecordAudio};
    verbs["stored"] = {"stored KEY", OneWord, RunStored};
    verbs["texts"] = {"texts", NoWords, RunTexts};
}

}  // namespace runner
