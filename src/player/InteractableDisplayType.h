#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// Which icon the interact button shows while this object is the target.
class InteractableDisplayType final : public eng::Component {
public:
    enum class displayType { Pickup = 0, Interact = 1, Hide = 2, Unhide = 3 };
    displayType interactableDisplayType = displayType::Pickup;

    static void Describe(eng::TypeInfo<InteractableDisplayType>& t);
};

HE_ENUM_NAMES(InteractableDisplayType::displayType, "Pickup", "Interact", "Hide", "Unhide");
