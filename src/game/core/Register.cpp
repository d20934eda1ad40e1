/*
 * Registers the scene-changing component and, in the simulation stage, the game-time freeze.
 */
#include "game/Modules.h"

#include "game/core/GameFreeze.h"
#include "game/core/SceneHandler.h"

void RegisterGameCore(eng::Registry& r) {
    r.AddComponent<SceneHandler>("SceneHandler");
    r.AddSubsystem<GameFreeze>(eng::Stage::Simulation);
}
