#pragma once
#include "platform/engine/Registry.h"

// Each folder of the game adds its component types and services.
void RegisterGameCore(eng::Registry& r);
void RegisterGameplay(eng::Registry& r);
void RegisterPlayer(eng::Registry& r);
void RegisterInteractables(eng::Registry& r);
void RegisterTips(eng::Registry& r);
void RegisterGameUi(eng::Registry& r);
void RegisterGameAds(eng::Registry& r);

/// The game's folders.
void RegisterGame(eng::Registry& r);

/// The engine's modules and the game's folders, into the registry every Engine is built from. The app, the
/// runner, the tests and the benchmarks call it before they build an Engine; calling it again changes
/// nothing.
void RegisterModules();
