/*
 * Describes the component's one field under a string name and registers the component.
 */
#include "player/InteractableDisplayType.h"

void InteractableDisplayType::Describe(eng::TypeInfo<InteractableDisplayType>& t) {
    t.Field("interactableDisplayType", &InteractableDisplayType::interactableDisplayType);
}

HE_REGISTER_COMPONENT(InteractableDisplayType)
