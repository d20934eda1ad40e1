#include "platform/device/AppEvents.h"

#include <algorithm>

namespace eng {

int AppEvents::Subscribe(const Component& owner, Hook hook) {
    hooks_.push_back({nextId_, Ref<const Component>(&owner), std::move(hook)});
    return nextId_++;
}

void AppEvents::Unsubscribe(int id) {
    std::erase_if(hooks_, [id](const Entry& e) { return e.id == id; });
}

void AppEvents::Notify(AppEvent event) {
    history_.push_back(event);
    engine().log.Info(std::string("App state: ") + EnumNames<AppEvent>::names[static_cast<size_t>(event)]);
    if (event == AppEvent::WillEnterBackground) background_ = true;
    if (event == AppEvent::DidEnterForeground) background_ = false;
    std::erase_if(hooks_, [](const Entry& e) { return !e.owner; });
    // Copied: a hook may subscribe or unsubscribe while we walk.
    const std::vector<Entry> now = hooks_;
    for (const Entry& e : now) {
        const bool still =
            std::any_of(hooks_.begin(), hooks_.end(), [&](const Entry& h) { return h.id == e.id; });
        if (still && e.owner) e.hook(event);
    }
    // On the desktop, losing the window's focus is leaving the app. Minimising sends both a focus loss
    // and a move to the background, so each change of state is published once.
    const bool toBackground = event == AppEvent::WillEnterBackground || event == AppEvent::FocusLost;
    const bool toForeground = event == AppEvent::DidEnterForeground || event == AppEvent::FocusGained;
    if (toBackground && !left_) {
        left_ = true;
        for (const StateListener& l : listeners_) l(true);
    } else if (toForeground && left_ && !background_) {
        left_ = false;
        for (const StateListener& l : listeners_) l(false);
    }
}

}  // namespace eng
