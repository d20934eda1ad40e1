#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/engine/Engine.h"

namespace eng {

/// What the device's network routes allow; nothing is ever sent to find out.
enum class NetworkReachability { NotReachable, CarrierData, LocalNetwork };

/// One quality preset. The renderer scales shadow distance, particle counts and the render target by these.
struct QualitySettings {
    std::string name;
    float shadowScale = 1;
    float particleScale = 1;
    float resolutionScale = 1;
    static void Describe(TypeInfo<QualitySettings>& t);
};

/// The device and the app around the game: quality presets, screen resolution, memory size, screen-sleep
/// timeout, network reachability, opening web addresses, quitting, the seed.
///
/// Headless (the default; the windowed app calls SetHeadless(false)) the device is simulated, so a script
/// plays the same on every machine: 4096 MB of memory, a local network, and web addresses are only
/// logged. Windowed, memory and opening addresses are SDL's (the browser's on the page), reachability
/// comes from /proc/net/route. Scripts and tests override memory and reachability in both modes.
class Device final : public Subsystem {
public:
    /// sleepTimeout values.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static constexpr int kSimulatedMemoryMB = 4096;

    bool headless() const { return headless_; }
    void SetHeadless(bool on) { headless_ = on; }

    // Quality ------------------------------------------------------------------------------------
    /// The presets by level: 0 "High", 1 "Low", 2 "Potato".
    static const std::vector<QualitySettings>& QualityLevels();
    /// Selects preset `level` (0-2) at once; another level logs a warning and changes nothing.
    void SetQualityLevel(int level);
    int qualityLevel() const { return qualityLevel_; }
    const QualitySettings& quality() const { return QualityLevels()[static_cast<size_t>(qualityLevel_)]; }

    // Screen (kept in engine.screen, which the window follows) ---------------------------------------
    int screenWidth() const { return engine().screen.width; }
    int screenHeight() const { return engine().screen.height; }
    bool fullScreen() const { return engine().screen.fullScreen; }
    /// Sets the screen resolution; a size of 0 or less logs a warning and changes nothing.
    void SetResolution(int width, int height, bool fullScreen);
    /// The device's native resolution; the screen starts at it (the runner's "resolution W H").
    void SetNativeResolution(int width, int height);

    /// How long the screen may stay on without input: NeverSleep, SystemSetting or seconds; the window
    /// keeps the screen awake while it is NeverSleep.
    int sleepTimeout = SystemSetting;
    /// True while the screen must not dim or lock (sleepTimeout is NeverSleep).
    bool keepsScreenAwake() const { return sleepTimeout == NeverSleep; }

    // Memory -------------------------------------------------------------------------------------
    /// The device's memory in megabytes: the override if set, else simulated or the system's (0 when it
    /// cannot be told).
    int systemMemoryMB() const;
    /// Overrides the memory size; 0 or less drops the override.
    void SetSystemMemoryMB(int mb);

    // Network ------------------------------------------------------------------------------------
    /// The override if set, else simulated (local network) or derived from /proc/net/route.
    NetworkReachability internetReachability() const;
    void SetReachability(std::optional<NetworkReachability> value) { reachability_ = value; }
    /// From a /proc/net/route text: a default route that is up on a carrier interface (ppp, rmnet, wwan,
    /// ww*, ccmni) is carrier data; on any other interface but loopback it is a local network, which wins.
    static NetworkReachability ReachabilityFromRoutes(const std::string& routeText);

    // Web addresses ------------------------------------------------------------------------------
    /// Opens an http(s) address with the system's handler (headless: logs it). A refused address logs a
    /// warning and returns false. Never runs a shell.
    bool OpenURL(const std::string& address);
    /// `address` as a link on the page at `base` reads it: as it is when it names its scheme or when there
    /// is no base; else against the base's host (a leading '/') or the base's folder. Only the page's own
    /// relative addresses need this: no "..", no "//host".
    static std::string ResolveURL(const std::string& base, const std::string& address);
    /// Why an address may not be opened, or the empty string: it must be http:// or https:// with a host,
    /// printable ASCII only, with no spaces, quotes, backslashes or angle brackets.
    static std::string CheckURL(const std::string& address);
    /// Every address accepted so far, in order.
    const std::vector<std::string>& openedURLs() const { return opened_; }

    // App ----------------------------------------------------------------------------------------
    /// Asks the engine to stop after this frame.
    void Quit();
    /// Reseeds engine.rng, so a play's random choices repeat.
    void SetSeed(unsigned seed);

private:
    bool headless_ = true;
    int qualityLevel_ = 0;
    int memoryOverride_ = 0;
    mutable int memoryRead_ = -1;  // the memory does not change while the app runs
    std::optional<NetworkReachability> reachability_;
    std::vector<std::string> opened_;
};

}  // namespace eng

HE_ENUM_NAMES(eng::NetworkReachability, "NotReachable", "CarrierData", "LocalNetwork");
