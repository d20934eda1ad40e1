/*
 * Drains the water by turning a wheel. The flag guards only the one-time effects, namely the use
 * count, the next object and the notice; sounds and tweens run again on each call.
 */
#include "game/interactables/Valve.h"

#include "game/interactables/InteractionRules.h"
#include "platform/time/Tween.h"

void Valve::Interact() {
    if (!ObjectInteracted) {
        interaction::CountFirstUse(ObjectInteracted);
        // The next object becomes usable at once, not when the water has sunk.
        if (nextObject) nextObject->SetLayer(eng::layers::kInteractable);
        interaction::ShowNotice("Notice_WaterDrains");
    }
    if (valveSource) valveSource->PlayOneShot(valveSound);
    if (waterSource) waterSource->PlayOneShot(waterSound);
    if (waterObject)
        eng::Tween::MoveY(*waterObject, -1.631f, 2.0f).OnComplete([collider = waterCollider] {
            if (collider) collider->SetEnabled(false);
        });
    if (eng::GameObject* wheel = valve.get())
        eng::Tween::Rotate(*wheel, eng::Vec3(0.0f, -180.0f, 180.0f), 2.0f).OnStart([wheel] {
            // Only the wheel changes layer here, as its turn starts, not the object carrying this
            // component.
            wheel->SetLayer(eng::layers::kDefault);
        });
    ObjectInteracted = true;
}

void Valve::Describe(eng::TypeInfo<Valve>& t) {
    t.Field<&Valve::waterObject>("waterObject")
        .Field<&Valve::valve>("valve")
        .Field<&Valve::waterCollider>("waterCollider")
        .Field<&Valve::valveSource>("valveSource")
        .Field<&Valve::waterSource>("waterSource")
        .Field<&Valve::valveSound>("valveSound")
        .Field<&Valve::waterSound>("waterSound")
        .Field<&Valve::nextObject>("nextObject")
        .Field<&Valve::ObjectInteracted>("ObjectInteracted")
        .Op<&Valve::Interact>("Interact");
}
