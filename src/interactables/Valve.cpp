/*
 * Turns a valve that lowers the water and makes nextObject interactable. Counting the use and
 * releasing nextObject happen only the first time, while the sounds and tweens run on every
 * Interact call.
 */
#include "interactables/Valve.h"

#include "interactables/InteractionRules.h"
#include "platform/time/Tween.h"

void Valve::Interact() {
    if (!ObjectInteracted) {
        interaction::CountFirstUse(ObjectInteracted);
        // Released at once, without waiting two seconds for the water to go down.
        if (nextObject) nextObject->SetLayer(interaction::kInteractableLayer);
    }
    if (valveSource) valveSource->PlayOneShot(valveSound);
    if (waterSource) waterSource->PlayOneShot(waterSound);
    // The collider stays on until the water has finished moving, and is captured by itself so the
    // callback does not need this component.
    if (waterObject)
        eng::Tween::MoveY(*waterObject, -1.631f, 2.0f).OnComplete([collider = waterCollider] {
            if (collider) collider->SetEnabled(false);
        });
    if (eng::GameObject* wheel = valve.get())
        eng::Tween::Rotate(*wheel, eng::Vec3(0.0f, -180.0f, 180.0f), 2.0f).OnStart([wheel] {
            wheel->SetLayer(interaction::kDefaultLayer);
        });
    ObjectInteracted = true;
}

void Valve::Describe(eng::TypeInfo<Valve>& t) {
    t.Field("waterObject", &Valve::waterObject)
        .Field("valve", &Valve::valve)
        .Field("waterCollider", &Valve::waterCollider)
        .Field("valveSource", &Valve::valveSource)
        .Field("waterSource", &Valve::waterSource)
        .Field("valveSound", &Valve::valveSound)
        .Field("waterSound", &Valve::waterSound)
        .Field("nextObject", &Valve::nextObject)
        .Field("ObjectInteracted", &Valve::ObjectInteracted)
        .Op("Interact", &Valve::Interact);
}

HE_REGISTER_COMPONENT(Valve)
