/*
 * Flies a readable copy of a note between its resting pose and its reading pose. Interact picks
 * Open or Close from isPaperClosed, which the flight's start callback changes. The paper leaves
 * the interactable layer on opening and returns to it only when the closing flight has landed.
 * Both directions animate the same copy, so each kills the copy's running tweens first.
 */
#include "interactables/Paper.h"

#include "interactables/InteractionRules.h"
#include "platform/time/Tween.h"
#include "player/GameplayCanvasHandler.h"

namespace {

// Works in world space, so the copy lands on the marker even if the two have different parents and
// the local values used for the flight do not match.
void SnapTo(eng::GameObject& copy, const eng::GameObject& pose) {
    copy.transform.SetPosition(pose.transform.position());
    copy.transform.SetRotation(pose.transform.rotation());
}

}  // namespace

void Paper::OnCreate() {
    if (CloseButton) CloseButton->SetActive(false);
}

void Paper::Interact() {
    if (isPaperClosed)
        Close();
    else
        Open();
}

void Paper::Open() {
    gameObject().SetLayer(interaction::kDefaultLayer);
    eng::GameObject* copy = paperTransform.get();
    eng::GameObject* pose = paperEnd.get();
    if (!copy || !pose) return;
    // A flight still under way (a close pressed mid-way) must not finish over the new one.
    eng::Tween::Kill(*copy);
    eng::Ref<Paper> self = this;
    eng::Tween::LocalMove(*copy, pose->transform.localPosition(), 1.0f);
    // Move and rotation run side by side for one second; only the rotation carries the callbacks,
    // so each runs once per flight.
    eng::Tween::LocalRotate(*copy, pose->transform.localEulerAngles(), 1.0f)
        .OnStart([self, copy] {
            Paper* paper = self.get();
            if (!paper) return;
            if (paper->gameplayCanvasHandler) paper->gameplayCanvasHandler->ToggleInteractableButton(false);
            paper->isPaperClosed = true;
            if (paper->Crosshair) paper->Crosshair->SetActive(false);
            copy->SetActive(true);
            if (paper->Particle && paper->Particle->activeSelf()) paper->Particle->SetActive(false);
        })
        .OnComplete([self, copy] {
            Paper* paper = self.get();
            if (!paper) return;
            if (paper->paperEnd) SnapTo(*copy, *paper->paperEnd);
            // Shown on arrival, not at the start, so the button appears once the note is in its
            // reading pose.
            if (paper->CloseButton) paper->CloseButton->SetActive(true);
        });
}

void Paper::Close() {
    eng::GameObject* copy = paperTransform.get();
    eng::GameObject* pose = paperStart.get();
    if (!copy || !pose) return;
    // Stops an opening flight still under way, whose end would otherwise snap the copy to paperEnd
    // and show CloseButton during the return.
    eng::Tween::Kill(*copy);
    eng::Ref<Paper> self = this;
    eng::Tween::LocalMove(*copy, pose->transform.localPosition(), 1.0f);
    eng::Tween::LocalRotate(*copy, pose->transform.localEulerAngles(), 1.0f)
        .OnStart([self] {
            Paper* paper = self.get();
            if (!paper) return;
            if (paper->gameplayCanvasHandler) paper->gameplayCanvasHandler->ToggleInteractableButton(true);
            paper->isPaperClosed = false;
            if (paper->CloseButton) paper->CloseButton->SetActive(false);
            if (paper->Crosshair) paper->Crosshair->SetActive(true);
        })
        .OnComplete([self, copy] {
            Paper* paper = self.get();
            if (!paper) return;
            if (paper->paperStart) SnapTo(*copy, *paper->paperStart);
            copy->SetActive(false);
            // Comes last, so the paper cannot be targeted again while its copy is still flying
            // back.
            paper->gameObject().SetLayer(interaction::kInteractableLayer);
        });
}

void Paper::Describe(eng::TypeInfo<Paper>& t) {
    t.Field("paperStart", &Paper::paperStart)
        .Field("paperEnd", &Paper::paperEnd)
        .Field("paperTransform", &Paper::paperTransform)
        .Field("CloseButton", &Paper::CloseButton)
        .Field("Crosshair", &Paper::Crosshair)
        .Field("Particle", &Paper::Particle)
        .Field("isPaperClosed", &Paper::isPaperClosed)
        .Field("gameplayCanvasHandler", &Paper::gameplayCanvasHandler)
        .Op("Interact", &Paper::Interact);
}

HE_REGISTER_COMPONENT(Paper)
