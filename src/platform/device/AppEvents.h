#pragma once
#include <functional>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/engine/Engine.h"

namespace eng {

/// What the operating system tells the app about its window and its life.
enum class AppEvent { FocusLost, FocusGained, WillEnterBackground, DidEnterForeground };

/// The app-state notifications from the window, for whoever needs them (the ads layer shows its app-open
/// ad on returning to the foreground). Leaving the app or the window's focus, and coming back, reach the ads
/// SDK once per change of state.
class AppEvents final : public Subsystem {
public:
    using Hook = std::function<void(AppEvent)>;
    /// Calls `hook` on every notification until Unsubscribe or until `owner` is destroyed.
    int Subscribe(const Component& owner, Hook hook);
    void Unsubscribe(int id);
    /// Runs the hooks in subscription order (a hook may unsubscribe itself) and logs the notification.
    void Notify(AppEvent event);
    /// Every notification so far, in order.
    const std::vector<AppEvent>& history() const { return history_; }
    bool inBackground() const { return background_; }

private:
    struct Entry {
        int id;
        Ref<const Component> owner;
        Hook hook;
    };
    std::vector<Entry> hooks_;
    std::vector<AppEvent> history_;
    int nextId_ = 1;
    bool background_ = false;
    bool adsInBackground_ = false;  // the state last told to the ads SDK
};

}  // namespace eng

HE_ENUM_NAMES(eng::AppEvent, "FocusLost", "FocusGained", "WillEnterBackground", "DidEnterForeground");
