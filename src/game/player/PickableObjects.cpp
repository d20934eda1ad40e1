#include "game/player/PickableObjects.h"

#include "game/core/GlobalSingleton.h"
#include "game/player/PlayerItemHandler.h"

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
    if (!ObjectInteracted) registry->IncreaseTipCount();
    if (registry->playerItemHandler) registry->playerItemHandler->PickItem(&gameObject(), referenceItemFPS);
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
