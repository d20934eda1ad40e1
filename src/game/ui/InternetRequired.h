#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/time/Coroutine.h"

/// The connectivity gate of the edition with ads: without a network route the game is frozen, silenced
/// and covered; with one, all three are lifted (game time only where nothing else holds it frozen). The
/// first gate survives scene loads and later ones retire at once; the premium edition skips it.
class InternetRequired final : public eng::Component {
public:
    static constexpr float kCheckInterval = 2.5f;

    eng::Ref<eng::GameObject> ScreenBlock;
    bool isPremiumEdition = false;

    /// True while the last check found no route.
    bool blocked() const { return blocked_; }

    static void Describe(eng::TypeInfo<InternetRequired>& t);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override { watching_ = false; }  // deactivation stopped the watcher
    void OnDestroy() override;

private:
    void InternetChecker();
    eng::Task WatchWhileBlocked();

    bool blocked_ = false;
    bool watching_ = false;
    bool retired_ = false;
};
