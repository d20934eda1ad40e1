/*
 * Simulates an ad network inside the process: loading, showing and closing change state at once,
 * while the answers to the game wait in one queue that PreUpdate empties. A full-screen ad goes
 * from Load through its callback to Show and BeginShow, and ends in FinishShow, reached from Close
 * or from the timers in PreUpdate. At most one such ad is held in showing_. Ads and banners reach
 * the SDK through a plain pointer, so the SDK must outlive their use. The cover notification is
 * the exception to the queue: it is called directly.
 */
#include "platform/adsdk/Ads.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/DataFile.h"
#include "platform/core/Random.h"
#include "platform/device/AppEvents.h"

namespace eng::ads {

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

const char* FormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app open";
        case AdFormat::Banner:
            return "banner";
    }
    return "?";
}

const char* AppStateName(AppState s) {
    return s == AppState::Foreground ? "Foreground" : "Background";
}

// Stays true after a refused show, since only a show that opens sets shown_.
bool Ad::CanShowAd() const {
    return sdk_ && !destroyed_ && !shown_;
}

void Ad::Show() {
    Show(nullptr);
}

void Ad::Show(std::function<void(Reward)> onReward) {
    if (!sdk_ || destroyed_) return;
    onReward_ = std::move(onReward);
    // The SDK needs a shared handle, because showing_ and the queued events keep the ad alive;
    // FindShared gets it from the plain pointer.
    if (auto self = sdk_->FindShared(this)) sdk_->BeginShow(self);
}

void Ad::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // Taking down an ad on screen this way queues neither its reward nor its closed event. It
    // comes last because showing_ may hold the last handle to this object.
    if (sdk_ && sdk_->showing_.get() == this) sdk_->Uncover();
}

std::string Ad::GetResponseInfo() const {
    return "{ ResponseId: " + responseId_ + ", Format: " + FormatName(format_) + ", AdUnitId: " + unitId_ +
           ", Network: simulated }";
}

void BannerView::LoadAd(const AdRequest& request) {
    if (destroyed_ || !sdk_) return;
    sdk_->Record({AdFormat::Banner, unitId_, request.keywords, std::nullopt});
    const NetworkSettings& s = sdk_->settings;
    Ref<const Component> none;
    BannerView* self = this;
    // The banner may be destroyed before the network answers; the SDK owns the view's lifetime.
    std::weak_ptr<BannerView> weak;
    for (auto& b : sdk_->banners_)
        if (b.get() == self) weak = b;
    // The outcome is fixed at the call, so settings changed during the latency do not affect it.
    // With failLoad set no random number is drawn.
    const bool fill = !s.failLoad && UnitFloat(sdk_->engine().rng) < s.fillRate;
    // A banner has no owner component; hasOwner is false so that PreUpdate does not take the empty
    // reference for a destroyed owner.
    sdk_->Post(
        none, s.loadLatency,
        [weak, fill] {
            if (auto b = weak.lock(); b && !b->destroyed_) b->loaded_ = fill;
        },
        false);
}

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // The list may hold the last handle, so this object may be gone after the erase and nothing of
    // it is touched afterwards.
    if (sdk_) std::erase_if(sdk_->banners_, [this](auto& b) { return b.get() == this; });
}

AdsSdk::AdsSdk() = default;

void AdsSdk::OnSceneActivated(Scene&) {
    // Every ad unit lives in a scene: listening from the first activation misses none of them.
    if (!listening_)
        if (auto* app = engine().Get<AppEvents>()) {
            // Set only once AppEvents was found; until then each scene activation tries again.
            listening_ = true;
            app->ListenAppState(
                [this](bool left) { NotifyAppState(left ? AppState::Background : AppState::Foreground); });
        }
    // The shipped network settings apply once, before any unit starts; the runner and tests change them
    // later.
    if (settingsLoaded_) return;
    // Set before the file is read, so an unreadable file is warned about once and not tried at
    // every scene.
    settingsLoaded_ = true;
    const std::string path = engine().options().assetsDir + "/ads/network.json";
    if (!std::ifstream(path).good())
        engine().log.Warning("ad network settings " + path +
                             " cannot be read; the network keeps its defaults");
    else if (const Error e = LoadSettingsFile(path); e.failed())
        engine().log.Warning("ad network settings: " + e.text());
}

void AdsSdk::Post(const Ref<const Component>& owner, double delay, std::function<void()> f, bool hasOwner) {
    // Times are unscaled, so a slowed or paused game still gets its answers. A delay of 0 also
    // waits for PreUpdate; nothing is called from here.
    pending_.push_back({engine().time.unscaledTime + delay, owner, hasOwner, std::move(f)});
}

void AdsSdk::Initialize(const Component& owner, std::function<void(InitializationStatus)> done) {
    // The first initialisation takes a moment; calls made meanwhile hear when it is done, later ones at
    // the next frame.
    const double now = engine().time.unscaledTime;
    // If the first call comes at 10.0, the end is set to 10.1: a call at 10.04 waits 0.06 seconds
    // and one at 12.0 waits 0.
    if (initDoneAt_ < 0) initDoneAt_ = now + 0.1;
    const double delay = std::max(0.0, initDoneAt_ - now);
    Post(Ref<const Component>(&owner), delay, [done = std::move(done)] {
        if (done) done(InitializationStatus{});
    });
}

void AdsSdk::Record(RequestRecord request) {
    // Enough for any test or dump; a long soak must not grow it.
    constexpr size_t kKept = 64;
    if (requests_.size() >= kKept) requests_.erase(requests_.begin());
    requests_.push_back(std::move(request));
}

void AdsSdk::Load(const Component& owner, RequestRecord request, LoadCallback cb) {
    // Copied out because the request is moved into the history before the ad is built.
    const AdFormat format = request.format;
    const std::string unitId = request.adUnitId;
    Record(std::move(request));
    // Drawn even when failLoad decides the outcome, unlike in BannerView::LoadAd, so every load
    // makes this draw. failLoad is tested first and wins over a missing fill.
    const bool fill = UnitFloat(engine().rng) < settings.fillRate;
    std::optional<AdError> error;
    if (settings.failLoad)
        error = AdError{0, "simulated", "Internal error."};
    else if (!fill)
        error = AdError{3, "simulated", "No fill."};
    AdHandle ad;
    if (!error) {
        ad = std::make_shared<Ad>();
        ad->sdk_ = this;
        ad->format_ = format;
        ad->unitId_ = unitId;
        ad->owner_ = Ref<const Component>(&owner);
        ad->responseId_ = "sim-" + std::to_string(++responseCounter_);
        // Only a weak reference is kept here. Until delivery the queued callback holds the ad;
        // afterwards it lives as long as the game keeps its handle, or while it is on show.
        ads_.push_back(ad);
    }
    Post(Ref<const Component>(&owner), settings.loadLatency, [cb = std::move(cb), ad, error] {
        if (cb) cb(ad, error);
    });
}

void AdsSdk::LoadInterstitial(const Component& o, const std::string& id, const AdRequest& r,
                              LoadCallback cb) {
    Load(o, {AdFormat::Interstitial, id, r.keywords, std::nullopt}, std::move(cb));
}
void AdsSdk::LoadRewarded(const Component& o, const std::string& id, const AdRequest& r, LoadCallback cb) {
    Load(o, {AdFormat::Rewarded, id, r.keywords, std::nullopt}, std::move(cb));
}
void AdsSdk::LoadAppOpen(const Component& o, const std::string& id, ScreenOrientation orientation,
                         const AdRequest& r, LoadCallback cb) {
    Load(o, {AdFormat::AppOpen, id, r.keywords, orientation}, std::move(cb));
}

std::shared_ptr<BannerView> AdsSdk::CreateBanner(const std::string& unitId, AdSize size,
                                                 AdPosition position) {
    auto b = std::make_shared<BannerView>();
    b->sdk_ = this;
    b->unitId_ = unitId;
    b->size_ = size;
    b->position_ = position;
    // A strong reference: the view stays on the list until its Destroy, even if the caller drops
    // its own handle.
    banners_.push_back(b);
    return b;
}

int AdsSdk::SubscribeAppState(const Component& owner, std::function<void(AppState)> cb) {
    appState_.push_back({nextSub_, {Ref<const Component>(&owner), std::move(cb)}});
    return nextSub_++;
}

void AdsSdk::UnsubscribeAppState(int id) {
    std::erase_if(appState_, [id](auto& s) { return s.first == id; });
}

void AdsSdk::NotifyAppState(AppState state) {
    for (auto& [id, sub] : appState_) {
        // Copied into the queue, so unsubscribing between this call and the next PreUpdate does
        // not stop a notification already posted.
        auto cb = sub.second;
        Post(sub.first, 0, [cb, state] { cb(state); });
    }
}

std::shared_ptr<Ad> AdsSdk::FindShared(const Ad* ad) const {
    // Handles that have expired lock to null and so never match the ad asked for.
    for (auto& w : ads_)
        if (auto s = w.lock(); s.get() == ad) return s;
    return nullptr;
}

void AdsSdk::Emit(const AdHandle& ad, std::function<void()> f) {
    // Events go to the component that loaded the ad, whoever shows it.
    Post(ad->owner_, 0, std::move(f));
}

void AdsSdk::BeginShow(const AdHandle& ad) {
    // A refusal changes nothing but the queue: the ad is not marked shown. When several reasons
    // hold, failShow is reported before another ad showing, and that before an ad already shown or
    // destroyed.
    if (!ad->CanShowAd() || showing_ || settings.failShow) {
        const AdError e = settings.failShow ? AdError{1, "simulated", "The ad failed to show."}
                          : showing_        ? AdError{2, "simulated", "Another ad is showing."}
                                            : AdError{3, "simulated", "The ad has already been shown."};
        Emit(ad, [ad, e] {
            if (ad->OnAdFullScreenContentFailed) ad->OnAdFullScreenContentFailed(e);
        });
        return;
    }
    // All the show's state is set before onCoverChanged, whose listener runs inside this call and
    // may read it.
    ad->shown_ = true;
    showing_ = ad;
    showStarted_ = engine().time.unscaledTime;
    rewardGiven_ = false;
    rewardLeft_ = ad->format_ == AdFormat::Rewarded ? settings.rewardSeconds : 0;
    if (onCoverChanged) onCoverChanged(true);
    // In micros, so the reported value lies between 0.001 and 0.09 of a dollar.
    const int64_t micros = UniformInt<int64_t>(engine().rng, 1000, 90000);
    // All three events have the same due time; the queue's order makes them arrive as opened,
    // impression, paid.
    Emit(ad, [ad] {
        if (ad->OnAdFullScreenContentOpened) ad->OnAdFullScreenContentOpened();
    });
    Emit(ad, [ad] {
        if (ad->OnAdImpressionRecorded) ad->OnAdImpressionRecorded();
    });
    Emit(ad, [ad, micros] {
        if (ad->OnAdPaid) ad->OnAdPaid(AdValue{micros, "USD"});
    });
}

void AdsSdk::Uncover() {
    // Cleared first, so a listener that asks showing() finds no ad.
    showing_.reset();
    if (onCoverChanged) onCoverChanged(false);
}

void AdsSdk::FinishShow(bool) {
    // This local handle keeps the ad alive after Uncover drops the SDK's own.
    AdHandle ad = showing_;
    if (!ad) return;
    Uncover();
    // Queued before the closed event, so the game hears of the reward first. An ad closed before
    // its countdown ended has rewardGiven_ false and grants none.
    if (ad->format_ == AdFormat::Rewarded && rewardGiven_ && ad->onReward_) {
        auto r = ad->onReward_;
        Emit(ad, [r] { r(Reward{}); });
    }
    Emit(ad, [ad] {
        if (ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
    });
}

void AdsSdk::Close() {
    if (!showing_) return;
    FinishShow(true);
}

void AdsSdk::PreUpdate() {
    const double now = engine().time.unscaledTime;
    // The show's timers run before the queue is emptied, so the events of an ad that ends here are
    // delivered in this same call.
    if (showing_) {
        const float shownFor = static_cast<float>(now - showStarted_);
        if (showing_->format_ == AdFormat::Rewarded) {
            // With rewardSeconds at 5 and the ad shown for 3.2 seconds, 1.8 are left.
            rewardLeft_ = std::max(0.0f, settings.rewardSeconds - shownFor);
            // The reward is earned once the countdown ends, except when ads close themselves and
            // the simulated player skips. That player leaves after 1 second, or sooner if the
            // countdown is shorter, and gets nothing.
            if (rewardLeft_ <= 0 && !rewardGiven_) rewardGiven_ = settings.watchFull || !settings.autoClose;
            if (settings.autoClose) {
                // A player who skips closes the ad before its countdown ends.
                if (!settings.watchFull && shownFor >= std::min(1.0f, settings.rewardSeconds))
                    FinishShow(true);
                else if (settings.watchFull && rewardGiven_)
                    FinishShow(false);
            }
        } else if (settings.autoClose && shownFor >= settings.showSeconds) {
            FinishShow(false);
        }
    }
    // Deliver what is due, in posting order; callbacks may post more, which wait for a later frame.
    std::vector<Pending> due;
    // Due entries are moved out before any is called: a callback may Post, and growing pending_
    // during the walk would invalidate the iterator.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        // Tested right before the call, so an owner destroyed by an earlier callback of this same
        // pass is noticed too.
        if (p.hasOwner && !p.owner) continue;
        p.call();
    }
    std::erase_if(ads_, [](auto& w) { return w.expired(); });
}

Error AdsSdk::LoadSettingsFile(const std::string& path) {
    // Read into a copy, so a file that fails halfway leaves the current settings as they were.
    NetworkSettings s = settings;
    if (Error e = ReadDataFile(path, s); e.failed()) return e;
    settings = s;
    return {};
}

void NetworkSettings::Describe(TypeInfo<NetworkSettings>& t) {
    t.Field<&NetworkSettings::fillRate>("fillRate")
        .Field<&NetworkSettings::loadLatency>("loadLatency")
        .Field<&NetworkSettings::failLoad>("failLoad")
        .Field<&NetworkSettings::failShow>("failShow")
        .Field<&NetworkSettings::watchFull>("watchFull")
        .Field<&NetworkSettings::showSeconds>("showSeconds")
        .Field<&NetworkSettings::rewardSeconds>("rewardSeconds");
}

}  // namespace eng::ads

namespace eng {

// An empty handle and a destroyed ad both dump as null.
json ValueOf<ads::AdHandle>::Dump(const void* handle) {
    const auto& v = *static_cast<const ads::AdHandle*>(handle);
    if (!v || v->destroyed()) return nullptr;
    return json{{"adUnitId", v->adUnitId()}, {"format", ads::FormatName(v->format())}, {"shown", v->shown()}};
}

json ValueOf<std::shared_ptr<ads::BannerView>>::Dump(const void* view) {
    const auto& v = *static_cast<const std::shared_ptr<ads::BannerView>*>(view);
    if (!v || v->destroyed()) return nullptr;
    return json{{"adUnitId", v->adUnitId()}, {"loaded", v->loaded()}};
}

}  // namespace eng
