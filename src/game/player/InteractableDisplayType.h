#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// Which icon the interact button shows while this object is the target.
class InteractableDisplayType final : public eng::Component {
public:
    // Beyond the four general kinds, the vent's screws and cover and the drawers each say what E does to
    // them: a screw on the cover, or a key in its drawer, a slight miss away, must not read the same.
    enum class displayType {
        Pickup = 0,
        Interact = 1,
        Hide = 2,
        Unhide = 3,
        Unscrew = 4,
        Remove = 5,
        Slide = 6
    };
    displayType interactableDisplayType = displayType::Pickup;

    static void Describe(eng::TypeInfo<InteractableDisplayType>& t);
};

HE_ENUM_NAMES(InteractableDisplayType::displayType, "Pickup", "Interact", "Hide", "Unhide", "Unscrew",
              "Remove", "Slide");
