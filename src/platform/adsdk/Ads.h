#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/engine/Engine.h"

namespace eng::ads {

/// What the simulated ad network does; set by assets/ads/network.json and by the runner's `ads` commands.
struct NetworkSettings {
    float fillRate = 1.0f;       // chance that a load returns an ad
    float loadLatency = 0.5f;    // real seconds before a load completes
    bool failLoad = false;       // every load fails with an error
    bool failShow = false;       // every show fails to open
    bool watchFull = true;       // the player watches rewarded ads to their end
    float showSeconds = 2.0f;    // how long a shown interstitial or app-open ad stays before it closes
    float rewardSeconds = 5.0f;  // the countdown of a rewarded ad before its reward
    bool autoClose = true;       // headless: shown ads close by themselves
    /// The keys of assets/ads/network.json; autoClose is the runner's, never the file's.
    static void Describe(TypeInfo<NetworkSettings>& t);
};

struct AdError {
    int code = 0;
    std::string domain = "simulated";
    std::string message;
    std::string ToString() const;
};
struct AdValue {
    int64_t value = 0;  // in micros of the currency
    std::string currencyCode;
};
struct Reward {
    std::string type = "reward";
    double amount = 1;
};
struct InitializationStatus {
    bool ready = true;
};
struct AdRequest {
    std::vector<std::string> keywords;
    AdRequest& AddKeyword(std::string k) {
        keywords.push_back(std::move(k));
        return *this;
    }
};
enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner };
enum class AppState { Background, Foreground };
enum class ScreenOrientation { Portrait, Landscape };
enum class AdPosition { Top, Bottom };
struct AdSize {
    int width = 320, height = 50;
    static AdSize Banner() { return {}; }
};
const char* FormatName(AdFormat f);
const char* AppStateName(AppState s);

class AdsSdk;

/// One ad request as the network received it.
struct RequestRecord {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::vector<std::string> keywords;
    std::optional<ScreenOrientation> orientation;  // app-open loads only
};

/// A loaded full-screen ad (interstitial, rewarded or app-open). Its events reach the owner given at load
/// and are dropped once that owner is destroyed.
class Ad {
public:
    bool CanShowAd() const;
    /// Shows an interstitial or app-open ad full-screen.
    void Show();
    /// Shows a rewarded ad; `onReward` runs when the player has earned it.
    void Show(std::function<void(Reward)> onReward);
    void Destroy();
    std::string GetResponseInfo() const;

    std::function<void(AdValue)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(AdError)> OnAdFullScreenContentFailed;

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return unitId_; }
    bool destroyed() const { return destroyed_; }
    bool shown() const { return shown_; }

private:
    friend class AdsSdk;
    AdsSdk* sdk_ = nullptr;
    AdFormat format_ = AdFormat::Interstitial;
    std::string unitId_;
    std::string responseId_;
    Ref<const Component> owner_;
    bool destroyed_ = false, shown_ = false;
    std::function<void(Reward)> onReward_;
};
using AdHandle = std::shared_ptr<Ad>;
using LoadCallback = std::function<void(AdHandle, std::optional<AdError>)>;

/// A banner strip; destroyed through Destroy.
class BannerView {
public:
    void LoadAd(const AdRequest& request);
    void Destroy();
    /// Takes the strip off the screen (and out of the layout) until Show; its ad stays loaded.
    void Hide() { hidden_ = true; }
    void Show() { hidden_ = false; }
    bool loaded() const { return loaded_; }
    bool destroyed() const { return destroyed_; }
    bool hidden() const { return hidden_; }
    /// On screen: loaded, not destroyed and not hidden.
    bool visible() const { return loaded_ && !destroyed_ && !hidden_; }
    const std::string& adUnitId() const { return unitId_; }
    AdPosition position() const { return position_; }
    AdSize size() const { return size_; }

private:
    friend class AdsSdk;
    AdsSdk* sdk_ = nullptr;
    std::string unitId_;
    AdSize size_;
    AdPosition position_ = AdPosition::Top;
    bool loaded_ = false, destroyed_ = false, hidden_ = false;
};

/// The ads SDK over a simulated network. Every callback arrives on the main thread at a frame boundary,
/// and a callback whose owner component was destroyed meanwhile is dropped.
class AdsSdk final : public Subsystem {
public:
    AdsSdk();
    void Initialize(const Component& owner, std::function<void(InitializationStatus)> done);
    void LoadInterstitial(const Component& owner, const std::string& unitId, const AdRequest& request,
                          LoadCallback cb);
    void LoadRewarded(const Component& owner, const std::string& unitId, const AdRequest& request,
                      LoadCallback cb);
    void LoadAppOpen(const Component& owner, const std::string& unitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback cb);
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);

    /// App foreground/background notifications; the callback is dropped with its owner.
    int SubscribeAppState(const Component& owner, std::function<void(AppState)> cb);
    void UnsubscribeAppState(int id);
    /// From the window (focus, suspend, resume) and the runner's `app` command.
    void NotifyAppState(AppState state);

    /// The ad on screen, if any; the window draws it and closes it with Close().
    AdHandle showing() const { return showing_; }
    /// Seconds until a rewarded ad on screen grants its reward (0 once earned).
    float rewardCountdown() const { return rewardLeft_; }
    /// The player closes the ad on screen (skipping a rewarded ad before its end forfeits the reward).
    void Close();
    /// Told at once when a full-screen ad starts covering the screen (true) and when it stops (false).
    std::function<void(bool covering)> onCoverChanged;
    const std::vector<std::shared_ptr<BannerView>>& banners() const { return banners_; }
    /// The latest requests, oldest first (a bounded history, for tests and the state of a run).
    const std::vector<RequestRecord>& requests() const { return requests_; }

    NetworkSettings settings;
    /// Applies the network settings file at `path`; the keys it leaves out keep their values.
    Error LoadSettingsFile(const std::string& path);

    void PreUpdate() override;
    void OnSceneActivated(Scene&) override;

private:
    friend class Ad;
    friend class BannerView;
    struct Pending {
        double due;  // unscaled time
        Ref<const Component> owner;
        bool hasOwner;
        std::function<void()> call;
    };
    void Post(const Ref<const Component>& owner, double delay, std::function<void()> f, bool hasOwner = true);
    void Load(const Component& owner, RequestRecord request, LoadCallback cb);
    void Record(RequestRecord request);
    void BeginShow(const AdHandle& ad);
    void FinishShow(bool closedByPlayer);
    void Uncover();
    void Emit(const AdHandle& ad, std::function<void()> f);
    std::shared_ptr<Ad> FindShared(const Ad* ad) const;

    std::vector<Pending> pending_;
    std::vector<std::pair<int, std::pair<Ref<const Component>, std::function<void(AppState)>>>> appState_;
    int nextSub_ = 1;
    std::vector<std::weak_ptr<Ad>> ads_;
    std::vector<std::shared_ptr<BannerView>> banners_;
    std::vector<RequestRecord> requests_;
    AdHandle showing_;
    double showStarted_ = 0;
    float rewardLeft_ = 0;
    bool rewardGiven_ = false;
    long responseCounter_ = 0;
    bool listening_ = false;
    double initDoneAt_ = -1;  // unscaled time the first initialisation completes
    bool settingsLoaded_ = false;
};

}  // namespace eng::ads

namespace eng {

/// Loaded ads and banner views are run-time state: the dump shows them, scenes cannot set them.
template <>
struct ValueOf<ads::AdHandle> {
    static json Dump(const void* handle);
    static constexpr ValueType type{.kind = ValueKind::State,
                                    .what = "a loaded ad is set at run time, not in the scene",
                                    .nullAllowed = true,
                                    .dump = &Dump};
};
template <>
struct ValueOf<std::shared_ptr<ads::BannerView>> {
    static json Dump(const void* view);
    static constexpr ValueType type{.kind = ValueKind::State,
                                    .what = "a banner view is created at run time, not in the scene",
                                    .nullAllowed = true,
                                    .dump = &Dump};
};

}  // namespace eng
