/*
 * Fills the shared registry in two stages, the engine's platform types first and then each game
 * folder's own.
 */
#include "game/Modules.h"

#include "platform/Modules.h"

void RegisterGame(eng::Registry& r) {
    RegisterGameCore(r);
    RegisterGameplay(r);
    RegisterPlayer(r);
    RegisterInteractables(r);
    RegisterTips(r);
    RegisterGameUi(r);
    RegisterGameAds(r);
}

void RegisterModules() {
    eng::Registry& r = eng::Registry::Get();
    eng::RegisterPlatform(r);
    RegisterGame(r);
}
