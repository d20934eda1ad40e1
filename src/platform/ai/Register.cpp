/*
 * Makes both AI components known to the registry under their string names.
 */
#include "platform/Modules.h"

#include "platform/ai/KillerAgent.h"
#include "platform/ai/PlayerHealth.h"

void eng::RegisterAi(Registry& r) {
    r.AddComponent<KillerAgent>("KillerAgent");
    r.AddComponent<PlayerHealth>("PlayerHealth");
}
