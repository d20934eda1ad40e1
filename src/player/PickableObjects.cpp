/*
 * Readies an object for pick-up with a kinematic, continuously colliding body where it has one,
 * and on interaction hands it to the registry's item handler.
 */
#include "player/PickableObjects.h"

#include "gameplay/GlobalSingleton.h"
#include "player/PlayerItemHandler.h"

void PickableObjects::OnStart() {
    defaultScale = transform().localScale();
    _rigidbody = gameObject().GetComponent<eng::Rigidbody>();
    if (_rigidbody) {
        _rigidbody->SetKinematic(true);
        _rigidbody->collisionDetection = eng::CollisionDetection::Continuous;
        _rigidbody->mass = 20.0f;
    }
}

void PickableObjects::Interact() {
    GlobalSingleton* registry = GlobalSingleton::instance.get();
    if (!registry) return;
    // The flag is set at the end, so later interactions still reach PickItem but add no tip. With
    // no registry it stays false, and the next interaction can still count as the first.
    if (!ObjectInteracted) registry->IncreaseTipCount();
    if (registry->playerItemHandler) registry->playerItemHandler->PickItem(&gameObject(), referenceItemFPS);
    ObjectInteracted = true;
}

void PickableObjects::Describe(eng::TypeInfo<PickableObjects>& t) {
    t.Field("referenceItemFPS", &PickableObjects::referenceItemFPS)
        .Field("_rigidbody", &PickableObjects::_rigidbody)
        .Field("defaultScale", &PickableObjects::defaultScale)
        .Field("ToolUseAmount", &PickableObjects::ToolUseAmount)
        .Field("ObjectInteracted", &PickableObjects::ObjectInteracted)
        .Op("Interact", &PickableObjects::Interact);
}

HE_REGISTER_COMPONENT(PickableObjects)
