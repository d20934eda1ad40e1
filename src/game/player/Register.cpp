/*
 * Registers the player components with the engine, each under a string equal to its class name.
 * The strings are literals, so renaming a class does not change its registered name.
 */
#include "game/Modules.h"

#include "game/player/CrouchToggle.h"
#include "game/player/FPSController.h"
#include "game/player/GameplayCanvasHandler.h"
#include "game/player/InteractableDisplayType.h"
#include "game/player/InteractableName.h"
#include "game/player/InteractionHud.h"
#include "game/player/ObjectHighlighter.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerItemHandler.h"
#include "game/player/PlayerSoundHandler.h"
#include "game/player/WaitingLock.h"

// FootstepSurface has no entry because it is not a component: it is a plain struct that
// PlayerSoundHandler holds in its footstepSurfaces field. A new component of this folder needs
// both its include above and a line here.
void RegisterPlayer(eng::Registry& r) {
    r.AddComponent<CrouchToggle>("CrouchToggle");
    r.AddComponent<FPSController>("FPSController");
    r.AddComponent<GameplayCanvasHandler>("GameplayCanvasHandler");
    r.AddComponent<InteractableDisplayType>("InteractableDisplayType");
    r.AddComponent<InteractableName>("InteractableName");
    r.AddComponent<InteractionHud>("InteractionHud");
    r.AddComponent<ObjectHighlighter>("ObjectHighlighter");
    r.AddComponent<PickableObjects>("PickableObjects");
    r.AddComponent<PlayerHandler>("PlayerHandler");
    r.AddComponent<PlayerItemHandler>("PlayerItemHandler");
    r.AddComponent<PlayerSoundHandler>("PlayerSoundHandler");
    r.AddComponent<WaitingLock>("WaitingLock");
}
