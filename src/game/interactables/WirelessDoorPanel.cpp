#include "game/interactables/WirelessDoorPanel.h"

#include "game/interactables/InteractionRules.h"

void WirelessDoorPanel::Interact() {
    if (doorToOpenWirelessly) doorToOpenWirelessly->Interact();
    gameObject().SetLayer(eng::layers::kInert);
}

void WirelessDoorPanel::Describe(eng::TypeInfo<WirelessDoorPanel>& t) {
    t.Field<&WirelessDoorPanel::doorToOpenWirelessly>("doorToOpenWirelessly")
        .Op<&WirelessDoorPanel::Interact>("Interact");
}
