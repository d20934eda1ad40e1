#include "game/ui/InternetRequired.h"

#include "game/core/GameFreeze.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Survivor.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

void InternetRequired::OnCreate() {
    if (engine().options().premiumEdition) isPremiumEdition = true;
    if (isPremiumEdition) return;
    // Each return to the menu loads the gate's scene again; the gate already surviving does all that a
    // second one would, so the newcomer goes with its scene's object instead of piling up.
    if (eng::SurvivingCopy(engine(), *this)) {
        retired_ = true;
        gameObject().scene().Destroy(&gameObject());
        return;
    }
    engine().DontDestroyOnLoad(gameObject());
}

void InternetRequired::OnStart() {
    if (isPremiumEdition || retired_) return;
    InvokeRepeating([this] { InternetChecker(); }, 0.0f, kCheckInterval);
}

void InternetRequired::OnDestroy() {
    if (blocked_ && !retired_) GameFreeze::Of(engine()).Release(GameFreeze::Holder::Gate);
}

void InternetRequired::InternetChecker() {
    auto* device = engine().Get<eng::Device>();
    auto* audio = engine().Get<eng::AudioSystem>();
    const bool reachable = device && device->internetReachability() != eng::NetworkReachability::NotReachable;
    blocked_ = !reachable;
    // The gate lets go of its own freeze only: a pause or an ad that also holds the game keeps it frozen.
    GameFreeze& freeze = GameFreeze::Of(engine());
    if (reachable)
        freeze.Release(GameFreeze::Holder::Gate);
    else
        freeze.Hold(GameFreeze::Holder::Gate);
    if (audio) audio->masterVolume = reachable ? 1.0f : 0.0f;
    if (ScreenBlock) ScreenBlock->SetActive(!reachable);
    log().Info(reachable ? "Internet Connected!" : "Error. Check internet connection!");
    if (blocked_ && !watching_) StartCoroutine(WatchWhileBlocked());
}

eng::Task InternetRequired::WatchWhileBlocked() {
    // The repeating check runs on game time, which the block itself has frozen; this one keeps looking on
    // real time so a returning route lifts the block. While the game runs again the repeating check is
    // back and this one stays quiet, so checks are never doubled.
    watching_ = true;
    while (blocked_) {
        co_await eng::WaitSecondsRealtime{kCheckInterval};
        if (blocked_ && time().timeScale == 0.0f) InternetChecker();
    }
    watching_ = false;
}

void InternetRequired::Describe(eng::TypeInfo<InternetRequired>& t) {
    t.Field<&InternetRequired::ScreenBlock>("ScreenBlock")
        .Field<&InternetRequired::isPremiumEdition>("isPremiumEdition");
}
