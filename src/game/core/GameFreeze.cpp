#include "game/core/GameFreeze.h"

#include "platform/adsdk/Ads.h"

void GameFreeze::Hold(Holder holder) {
    held_ |= Bit(holder);
    engine().time.timeScale = 0.0f;
}

void GameFreeze::Release(Holder holder) {
    held_ &= ~Bit(holder);
    engine().time.timeScale = held_ ? 0.0f : 1.0f;
}

GameFreeze& GameFreeze::Of(eng::Engine& engine) {
    return *engine.Get<GameFreeze>();
}

void GameFreeze::OnSceneActivated(eng::Scene&) {
    // Every ad unit lives in a scene, so no ad can cover the screen before the first activation.
    if (listening_) return;
    listening_ = true;
    if (auto* sdk = engine().Get<eng::ads::AdsSdk>())
        sdk->onCoverChanged = [this](bool covering) {
            if (covering)
                Hold(Holder::Ad);
            else
                Release(Holder::Ad);
        };
}
