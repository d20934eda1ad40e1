#include "game/interactables/WirelessDoorPanel.h"

#include "game/interactables/InteractionRules.h"

void WirelessDoorPanel::Interact() {
    if (doorToOpenWirelessly) doorToOpenWirelessly->Interact();
    gameObject().SetLayer(eng::layers::kInert);
    // The door it opens is out of sight: without a word the press seems to do nothing.
    interaction::ShowNotice("Notice_DoorOpenedElsewhere");
}

void WirelessDoorPanel::Describe(eng::TypeInfo<WirelessDoorPanel>& t) {
    t.Field<&WirelessDoorPanel::doorToOpenWirelessly>("doorToOpenWirelessly")
        .Op<&WirelessDoorPanel::Interact>("Interact");
}
