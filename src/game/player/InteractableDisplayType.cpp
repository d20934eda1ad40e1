/*
 * Registers the icon choice with the engine's type description.
 */
#include "game/player/InteractableDisplayType.h"

void InteractableDisplayType::Describe(eng::TypeInfo<InteractableDisplayType>& t) {
    t.Field<&InteractableDisplayType::interactableDisplayType>("interactableDisplayType");
}
