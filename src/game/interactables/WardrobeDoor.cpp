/*
 * Swings a wardrobe door open and shut. ObjectInteracted holds the last pose reached and changes
 * only when a swing completes, so Interact picks the direction from it. What keeps a second swing
 * from starting midway is the inert layer set at the start of each swing, not the flag.
 */
#include "game/interactables/WardrobeDoor.h"

#include "game/interactables/InteractionRules.h"
#include "platform/time/Tween.h"

void WardrobeDoor::OnCreate() {
    audioSource = gameObject().GetComponent<eng::AudioSource>();
}

void WardrobeDoor::OnStart() {
    // Taken before any swing, since every later closing returns to this angle.
    doorStartPos = transform().localEulerAngles();
}

void WardrobeDoor::Interact() {
    eng::GameObject* door = &gameObject();
    eng::Ref<WardrobeDoor> self = this;
    if (!ObjectInteracted) {
        // Opening aims at a world rotation, closing at a local one, so doorRotatePos and
        // doorStartPos are not in the same frame.
        eng::Tween::Rotate(*door, doorRotatePos, 1.646f)
            .SetEase(eng::Ease::Linear)
            .OnStart([door, source = audioSource, clip = openSfx] {
                if (source) source->PlayOneShot(clip);
                door->SetLayer(eng::layers::kInert);
            })
            .OnComplete([door, self] {
                door->SetLayer(eng::layers::kInteractable);
                // The component is checked before the flag is written, as it may be gone by then.
                if (self) self->ObjectInteracted = true;
            });
        return;
    }
    // The shut pose was taken in the door's own frame, so it shuts true even inside a turned wardrobe.
    eng::Tween::LocalRotate(*door, doorStartPos, 1.0f)
        .SetEase(eng::Ease::Linear)
        .OnStart([door] { door->SetLayer(eng::layers::kInert); })
        .OnComplete([door, self, source = audioSource, clip = closeSfx] {
            // The closing sound waits for the door to meet its frame, while the opening one plays
            // as the swing starts.
            if (source) source->PlayOneShot(clip);
            door->SetLayer(eng::layers::kInteractable);
            if (self) self->ObjectInteracted = false;
        });
}

void WardrobeDoor::Describe(eng::TypeInfo<WardrobeDoor>& t) {
    t.Field<&WardrobeDoor::doorRotatePos>("doorRotatePos")
        .Field<&WardrobeDoor::doorStartPos>("doorStartPos")
        .Field<&WardrobeDoor::audioSource>("audioSource")
        .Field<&WardrobeDoor::openSfx>("openSfx")
        .Field<&WardrobeDoor::closeSfx>("closeSfx")
        .Field<&WardrobeDoor::ObjectInteracted>("ObjectInteracted")
        .Op<&WardrobeDoor::Interact>("Interact");
}
