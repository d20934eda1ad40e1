/*
 * Makes the gameplay components known to the engine's registry, each under a text name equal to
 * its class name. AddComponent is a template over the component type, so a new component needs its
 * header included above as well as a line here.
 */
#include "game/Modules.h"

#include "game/gameplay/AISFXHandler.h"
#include "game/gameplay/AISoundEventManager.h"
#include "game/gameplay/CameraShake.h"
#include "game/gameplay/FirstTimeHandler.h"
#include "game/gameplay/GameDifficultyManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameOverAnimationEventTrigger.h"
#include "game/gameplay/GlobalSingleton.h"
#include "game/gameplay/PlayerDamageHandler.h"
#include "game/gameplay/SoundObjectHandler.h"

void RegisterGameplay(eng::Registry& r) {
    r.AddComponent<AISFXHandler>("AISFXHandler");
    r.AddComponent<AISoundEventManager>("AISoundEventManager");
    r.AddComponent<CameraShake>("CameraShake");
    r.AddComponent<FirstTimeHandler>("FirstTimeHandler");
    r.AddComponent<GameDifficultyManager>("GameDifficultyManager");
    r.AddComponent<GameManager>("GameManager");
    r.AddComponent<GameOverAnimationEventTrigger>("GameOverAnimationEventTrigger");
    r.AddComponent<PlayerDamageHandler>("PlayerDamageHandler");
    r.AddComponent<SoundObjectHandler>("SoundObjectHandler");
    // Registered like the rest, though its direct base is GameRegistry.
    r.AddComponent<GlobalSingleton>("GlobalSingleton");
}
