#include "ui/InternetRequired.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/kits/Device.h"

void InternetRequired::OnCreate() {
    if (engine().options().premiumEdition) isPremiumEdition = true;
    if (!isPremiumEdition) engine().DontDestroyOnLoad(gameObject());
}

void InternetRequired::OnStart() {
    if (isPremiumEdition) return;
    InvokeRepeating([this] { InternetChecker(); }, 0.0f, kCheckInterval);
}

void InternetRequired::InternetChecker() {
    auto* device = engine().Get<eng::Device>();
    auto* audio = engine().Get<eng::AudioSystem>();
    const bool reachable = device && device->internetReachability() != eng::NetworkReachability::NotReachable;
    blocked_ = !reachable;
    time().timeScale = reachable ? 1.0f : 0.0f;
    if (audio) audio->masterVolume = reachable ? 1.0f : 0.0f;
    if (ScreenBlock) ScreenBlock->SetActive(!reachable);
    log().Info(reachable ? "Internet Connected!" : "Error. Check internet connection!");
    if (blocked_ && !watching_) StartCoroutine(WatchWhileBlocked());
}

eng::Task InternetRequired::WatchWhileBlocked() {
    // The repeating check runs on game time, which the block itself has frozen; this one keeps looking on
    // real time so a returning route lifts the block. While the game runs again (another panel resumed it
    // without a route) the repeating check is back and this one stays quiet, so checks are never doubled.
    watching_ = true;
    while (blocked_) {
        co_await eng::WaitSecondsRealtime{kCheckInterval};
        if (blocked_ && time().timeScale == 0.0f) InternetChecker();
    }
    watching_ = false;
}

void InternetRequired::Describe(eng::TypeInfo<InternetRequired>& t) {
    t.Field("ScreenBlock", &InternetRequired::ScreenBlock)
        .Field("isPremiumEdition", &InternetRequired::isPremiumEdition);
}

HE_REGISTER_COMPONENT(InternetRequired)
