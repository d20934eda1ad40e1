/*
 * Makes an object something the player can carry: start-up readies its body and notes its scale,
 * and Interact passes it to the registry's hand.
 */
#include "game/player/PickableObjects.h"

#include "game/core/GameRegistry.h"
#include "game/player/PlayerItemHandler.h"

void PickableObjects::OnStart() {
    defaultScale = transform().localScale();
    _rigidbody = gameObject().GetComponent<eng::Rigidbody>();
    if (_rigidbody) {
        // Kinematic, so gravity and collisions don't move it.
        _rigidbody->SetKinematic(true);
        _rigidbody->collisionDetection = eng::CollisionDetection::Continuous;
        _rigidbody->mass = 20.0f;
    }
}

void PickableObjects::Interact() {
    GameRegistry* registry = GameRegistry::Live();
    if (!registry) return;
    // Tested before the flag is set below, so a second pick-up adds no tip. Without a registry the
    // flag stays false and a later pick-up still counts.
    if (!ObjectInteracted) registry->IncreaseTipCount();
    if (registry->Hand()) registry->Hand()->PickItem(&gameObject(), referenceItemFPS);
    ObjectInteracted = true;
}

void PickableObjects::Describe(eng::TypeInfo<PickableObjects>& t) {
    t.Field<&PickableObjects::referenceItemFPS>("referenceItemFPS")
        .Field<&PickableObjects::_rigidbody>("_rigidbody")
        .Field<&PickableObjects::defaultScale>("defaultScale")
        .Field<&PickableObjects::ToolUseAmount>("ToolUseAmount")
        .Field<&PickableObjects::ObjectInteracted>("ObjectInteracted")
        .Op<&PickableObjects::Interact>("Interact");
}
