/*
 * Answers questions about the device in a fixed order: an override first, then a simulated value
 * when headless, and only then the real system or browser, picked at compile time. Memory is read
 * once and kept, while reachability is worked out afresh on each call. Screen sizes are written
 * straight into the engine's shared screen state. An address to open is first resolved against the
 * page in the browser build, then checked, then handed to the opener, and it joins the opened list
 * only if no step turned it down.
 */
#include "platform/device/Device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// clang-format off
// A page cannot start programs: the store opens in a new tab, whose handle is dropped so the store's page
// cannot script ours. A browser opens tabs only inside a gesture, and a button is pressed as the finger
// goes down, which is not one yet: then the tab opens as that finger (or the next) lifts.
EM_JS(void, WebOpenURL, (const char* address), {
    var url = UTF8ToString(address);
    function open() {
        var tab = window.open(url, '_blank');
        if (tab) tab.opener = null;
        return !!tab;
    }
    if (open()) return;
    var kinds = ['touchend', 'pointerup', 'mouseup', 'keyup'];
    function onRelease() {
        // One lift of a finger can fire several of these events, so the four listeners go before
        // the retry, or a single tap could open several tabs. Removal must pass the same capture
        // flag (true) as the registration, otherwise it matches nothing.
        kinds.forEach(function(k) { document.removeEventListener(k, onRelease, true); });
        if (!open()) console.warn('OpenURL: the browser blocked the new tab for ' + url);
    }
    kinds.forEach(function(k) { document.addEventListener(k, onRelease, true); });
});
// The browser has no route table: 0 offline, 1 on a phone's mobile data, 2 any other connection.
EM_JS(int, WebReachability, (), {
    if (typeof navigator == 'undefined' || !navigator.onLine) return 0;
    return navigator.connection && navigator.connection.type == 'cellular' ? 1 : 2;
});
// The memory a browser admits to (rounded, and only some browsers say), in MB; 0 when unknown.
EM_JS(int, WebMemoryMB, (), {
    return typeof navigator != 'undefined' && navigator.deviceMemory ? Math.round(navigator.deviceMemory * 1024) : 0;
});
// clang-format on
#endif

namespace eng {

void QualitySettings::Describe(TypeInfo<QualitySettings>& t) {
    t.Field<&QualitySettings::name>("name")
        .Field<&QualitySettings::shadowScale>("shadowScale")
        .Field<&QualitySettings::particleScale>("particleScale")
        .Field<&QualitySettings::resolutionScale>("resolutionScale");
}

namespace {

// A file that cannot be opened reads as empty text, which the route parser then reports as
// NotReachable. The browser build has no caller for this, hence the attribute.
[[maybe_unused]] std::string ReadFile(const char* path) {
    std::ifstream in(path);
    if (!in) return {};
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// never scanned.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// "ww" covers names such as wwan0, yet wlan0 does not match it, so Wi-Fi is not taken for a
// carrier.
bool IsCarrierInterface(const std::string& iface) {
    for (const char* p : {"ppp", "rmnet", "ww", "ccmni"})
        if (StartsWith(iface, p)) return true;
    return false;
}

/// The address as it may appear in a log line: anything unprintable escaped.
std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char ch : s.substr(0, 200)) {
        // The byte must be unsigned: 0xc3 in a signed char would be negative and would not format
        // as \xc3. A line feed becomes \x0a, which keeps the log entry on one line.
        if (ch >= 0x20 && ch < 0x7f)
            out += static_cast<char>(ch);
        else
            out += fmt::format("\\x{:02x}", ch);
    }
    if (s.size() > 200) out += "...";
    return out;
}

}  // namespace

const std::vector<QualitySettings>& Device::QualityLevels() {
    // The position in this list is the level number, and level 0 is the starting one. The list is
    // static, so references handed out by quality() stay valid.
    static const std::vector<QualitySettings> levels = {
        {"High", 1.0f, 1.0f, 1.0f},
        {"Low", 0.5f, 0.5f, 0.75f},
        {"Potato", 0.0f, 0.25f, 0.5f},
    };
    return levels;
}

void Device::SetQualityLevel(int level) {
    // quality() indexes the list without a check of its own and relies on this one.
    if (level < 0 || level >= static_cast<int>(QualityLevels().size())) {
        engine().log.Warning(fmt::format("SetQualityLevel: no quality level {}", level));
        return;
    }
    qualityLevel_ = level;
    engine().log.Info(fmt::format("Quality level {} ({})", level, quality().name));
}

void Device::SetResolution(int width, int height, bool full) {
    if (width <= 0 || height <= 0) {
        engine().log.Warning(fmt::format("SetResolution: bad size {} x {}", width, height));
        return;
    }
    auto& s = engine().screen;
    s.width = width;
    s.height = height;
    s.fullScreen = full;
    engine().log.Info(fmt::format("Resolution {} x {}{}", width, height, full ? " full screen" : ""));
}

void Device::SetNativeResolution(int width, int height) {
    auto& s = engine().screen;
    // The current size follows the native one, but the full-screen flag stays as it was.
    s.nativeWidth = s.width = width;
    s.nativeHeight = s.height = height;
}

int Device::systemMemoryMB() const {
    if (memoryOverride_ > 0) return memoryOverride_;
    if (headless_) return kSimulatedMemoryMB;
#ifdef __EMSCRIPTEN__
    if (memoryRead_ < 0) memoryRead_ = WebMemoryMB();
#else
    // -1 means not asked yet, while 0 is a real answer (unknown) and is kept too. The clamp stops
    // a negative result from looking like "not asked" and being queried again on every call.
    if (memoryRead_ < 0) memoryRead_ = std::max(0, SDL_GetSystemRAM());
#endif
    return memoryRead_;
}

void Device::SetSystemMemoryMB(int mb) {
    memoryOverride_ = std::max(mb, 0);
}

NetworkReachability Device::ReachabilityFromRoutes(const std::string& routeText) {
    std::istringstream in(routeText);
    std::string line;
    bool carrier = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
        if (dest != "00000000" || mask != "00000000") continue;  // also skips the header line
        char* end = nullptr;
        const unsigned long f = std::strtoul(flags.c_str(), &end, 16);
        // The flags are hexadecimal text: "0003" gives 3, whose lowest bit is set, so the route
        // counts. Text that is not wholly a number is skipped.
        if (end == flags.c_str() || *end != '\0' || !(f & 0x1)) continue;  // RTF_UP
        if (StartsWith(iface, "lo")) continue;
        // A local route settles the answer at once, but a carrier route is only remembered,
        // because a later line may still win: rmnet0 followed by wlan0 gives LocalNetwork.
        if (!IsCarrierInterface(iface)) return NetworkReachability::LocalNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::CarrierData : NetworkReachability::NotReachable;
}

NetworkReachability Device::internetReachability() const {
    if (reachability_) return *reachability_;
    if (headless_) return NetworkReachability::LocalNetwork;
#ifdef __EMSCRIPTEN__
    const int web = WebReachability();
    return web == 0   ? NetworkReachability::NotReachable
           : web == 1 ? NetworkReachability::CarrierData
                      : NetworkReachability::LocalNetwork;
#else
    return ReachabilityFromRoutes(ReadFile("/proc/net/route"));
#endif
}

std::string Device::CheckURL(const std::string& address) {
    if (address.empty()) return "empty address";
    if (address.size() > 2048) return "address too long";
    for (unsigned char ch : address) {
        if (ch < 0x20 || ch == 0x7f) return "control character in the address";
        if (ch == ' ') return "space in the address";
        if (ch >= 0x80) return "non-ASCII character in the address";
        if (ch == '"' || ch == '\'' || ch == '`') return "quote in the address";
        // strchr would also match a zero byte against the list's terminator, but the control
        // character test above has already returned for it.
        if (std::strchr("\\<>{}|^", ch))
            return fmt::format("character '{}' in the address", static_cast<char>(ch));
    }
    std::string lower = address;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    size_t hostStart;
    if (StartsWith(lower, "https://"))
        hostStart = 8;
    else if (StartsWith(lower, "http://"))
        hostStart = 7;
    else
        return "not an http or https address";
    const size_t hostEnd = address.find_first_of("/?#", hostStart);
    // With nothing after the scheme the search finds no delimiter and hostEnd is npos, so that
    // case needs the second test.
    if (hostEnd == hostStart || hostStart == address.size()) return "no host in the address";
    return {};
}

std::string Device::ResolveURL(const std::string& base, const std::string& address) {
    const size_t scheme = address.find(':');
    // A colon names a scheme only if it comes before any '/', '?' or '#': "mailto:x" is absolute,
    // "a/b:c" is relative.
    const bool absolute = scheme != std::string::npos && address.find_first_of("/?#") > scheme;
    const size_t hostStart = base.find("://");
    if (absolute || hostStart == std::string::npos) return address;
    const size_t pathStart = base.find('/', hostStart + 3);
    // npos is the largest size_t, so the minimum picks whichever delimiter exists, or the whole
    // base if neither does.
    const std::string host = base.substr(0, std::min(pathStart, base.find_first_of("?#", hostStart + 3)));
    if (address.starts_with('/')) return host + address;
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    // The query goes first because it may hold slashes: "/a/b.html?x=/y" becomes "/a/b.html",
    // whose folder is "/a/".
    path = path.substr(0, path.find_first_of("?#"));
    return host + path.substr(0, path.rfind('/') + 1) + address;
}

bool Device::OpenURL(const std::string& requested) {
#ifdef __EMSCRIPTEN__
    // The page's own links (its premium edition) are relative to wherever the site is served.
    const std::string address =
        ResolveURL(headless_ ? "" : emscripten_run_script_string("location.href"), requested);
#else
    const std::string& address = requested;
#endif
    // A refused address may hold control characters, so it is logged through Printable. Past this
    // check it is printable ASCII and is logged as it stands.
    if (const std::string why = CheckURL(address); !why.empty()) {
        engine().log.Warning("OpenURL refused (" + why + "): " + Printable(address));
        return false;
    }
#ifdef __EMSCRIPTEN__
    if (!headless_) WebOpenURL(address.c_str());
#else
    // SDL hands the address to the system's opener as one argument, through no shell.
    if (!headless_ && SDL_OpenURL(address.c_str()) != 0) {
        engine().log.Error(fmt::format("OpenURL: cannot open {}: {}", address, SDL_GetError()));
        return false;
    }
#endif
    // Headless runs get here without opening anything, so a script can still see which addresses
    // were accepted.
    opened_.push_back(address);
    engine().log.Info("OpenURL: " + address);
    return true;
}

void Device::Quit() {
    engine().log.Info("Application quit requested");
    engine().RequestQuit();
}

void Device::SetSeed(unsigned seed) {
    // The generator is the engine's shared one, so this restarts the sequence for everything that
    // draws from it.
    engine().rng.seed(seed);
}

}  // namespace eng
