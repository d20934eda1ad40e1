#pragma once
#include <functional>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/engine/Engine.h"

namespace eng {

/// What the operating system tells the app about its window and its life.
enum class AppEvent { FocusLost, FocusGained, WillEnterBackground, DidEnterForeground };

/// The app-state notifications from the window, for whoever needs them. From them it also publishes when the
/// player leaves the app and comes back (on the desktop, the window's focus counts), once per change of state
/// (the ads show an app-open ad on the way back).
class AppEvents final : public Subsystem {
public:
    using Hook = std::function<void(AppEvent)>;
    using StateListener = std::function<void(bool left)>;
    /// Calls `hook` on every notification until Unsubscribe or until `owner` is destroyed.
    int Subscribe(const Component& owner, Hook hook);
    void Unsubscribe(int id);
    /// Runs the hooks in subscription order (a hook may unsubscribe itself) and logs the notification.
    void Notify(AppEvent event);
    /// Every notification so far, in order.
    const std::vector<AppEvent>& history() const { return history_; }
    bool inBackground() const { return background_; }
    /// For a service, which lives as long as the engine: told `true` when the player leaves the app and
    /// `false` when they are back, after the notification's hooks.
    void ListenAppState(StateListener listener) { listeners_.push_back(std::move(listener)); }

private:
    struct Entry {
        int id;
        Ref<const Component> owner;
        Hook hook;
    };
    std::vector<Entry> hooks_;
    std::vector<StateListener> listeners_;
    std::vector<AppEvent> history_;
    int nextId_ = 1;
    bool background_ = false;
    bool left_ = false;  // the state last published
};

}  // namespace eng

HE_ENUM_NAMES(eng::AppEvent, "FocusLost", "FocusGained", "WillEnterBackground", "DidEnterForeground");
