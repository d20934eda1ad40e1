/*
 * Flies a copy of a note to a reading pose and back, switching the HUD between play and reading.
 * Interact picks Open or Close by a flag that flips when a flight starts, not when it ends. Once
 * the copy has arrived, a HUD sheet takes its place and is refitted to the window each frame it
 * shows. Both flights move the same copy, so each kills the one before it.
 */
#include "game/interactables/Paper.h"

#include <algorithm>

#include "game/interactables/InteractionRules.h"
#include "game/player/GameplayCanvasHandler.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Tween.h"
#include "platform/uikit/UI.h"

namespace {

// Works in world space, while the flights aim at local coordinates. It makes the copy end exactly
// on the marker even if the two have different parents.
void SnapTo(eng::GameObject& copy, const eng::GameObject& pose) {
    copy.transform.SetPosition(pose.transform.position());
    copy.transform.SetRotation(pose.transform.rotation());
}

}  // namespace

void Paper::OnCreate() {
    if (CloseButton) CloseButton->SetActive(false);
    if (Sheet) Sheet->SetActive(false);
}

void Paper::OnLateUpdate() {
    // Fitted every frame it shows, so a turned or resized window keeps the whole page on screen.
    if (Sheet && Sheet->activeSelf()) FitSheet();
}

void Paper::FitSheet() {
    auto* rect = Sheet->GetComponent<eng::UIRect>();
    const auto* canvas = Sheet->GetComponentInParent<eng::Canvas>();
    // The canvas scale is a divisor below, so zero or less leaves the sheet as it was.
    if (!rect || !canvas || canvas->ScaleFactor() <= 0) return;
    // Sized in screen pixels, not the canvas's: a phone held upright shrinks the canvas, not the eye.
    const float sw = static_cast<float>(engine().screen.width),
                sh = static_cast<float>(engine().screen.height);
    // One text size in screen pixels. A 1920x1080 window gives 1080 * 0.04 = 43.2; a 390x844 one
    // gives 15.6, raised to the minimum of 16.
    const float em = std::clamp(std::min(sw, sh) * kSheetTextShare, kSheetTextMin, kSheetTextMax);
    const float k = canvas->ScaleFactor();
    // The narrower of the screen less a margin on both sides and 24 text sizes, divided by the
    // scale to get canvas units. At 1920x1080 that is min(1833.6, 1036.8) = 1036.8 pixels; at
    // 390x844 it is min(358, 384) = 358.
    rect->sizeDelta.x = std::max(0.0f, std::min(sw - 2 * em, em * kSheetEms)) / k;
    for (eng::GameObject* child : Sheet->children()) {
        auto* label = child->GetComponent<eng::Label>();
        auto* box = child->GetComponent<eng::UIRect>();
        if (!label || !box) continue;
        // Negative on both axes: a label stretched over the sheet is inset by one text size on
        // every side.
        box->sizeDelta = eng::Vec2(-2 * em / k);
        // Divides out the label's own scale, so its letters come out em pixels high on screen. A
        // zero scale would divide by zero and is skipped.
        if (const float scale = box->ScreenScale().y; scale > 0) label->fontSize = em / scale;
    }
}

void Paper::Interact() {
    // The flag reads the other way round from its name: true means the paper is open.
    if (isPaperClosed)
        Close();
    else
        Open();
}

void Paper::Open() {
    // Off the interactable layer while it is being read; the end of Close puts it back.
    gameObject().SetLayer(eng::layers::kDefault);
    eng::GameObject* copy = paperTransform.get();
    eng::GameObject* pose = paperEnd.get();
    if (!copy || !pose) return;
    // A flight still under way (a close pressed mid-way) must not finish over the new one.
    eng::Tween::Kill(*copy);
    // The callbacks run later, when the component may be gone, so each looks it up again through
    // this reference.
    eng::Ref<Paper> self = this;
    eng::Tween::LocalMove(*copy, pose->transform.localPosition(), 1.0f);
    eng::Tween::LocalRotate(*copy, pose->transform.localEulerAngles(), 1.0f)
        .OnStart([self, copy] {
            Paper* paper = self.get();
            if (!paper) return;
            if (paper->gameplayCanvasHandler) paper->gameplayCanvasHandler->ToggleInteractableButton(false);
            // Flips as the flight starts, so a use in mid-flight already goes to Close.
            paper->isPaperClosed = true;
            if (paper->Crosshair) paper->Crosshair->SetActive(false);
            copy->SetActive(true);
            if (paper->Particle && paper->Particle->activeSelf()) paper->Particle->SetActive(false);
        })
        .OnComplete([self, copy] {
            Paper* paper = self.get();
            if (!paper) return;
            if (paper->paperEnd) SnapTo(*copy, *paper->paperEnd);
            if (paper->CloseButton) paper->CloseButton->SetActive(true);
            if (paper->Sheet) {
                paper->Sheet->SetActive(true);
                // Fitted at once, so the sheet's first showing does not depend on the next late
                // update.
                paper->FitSheet();
                // The sheet is the page now; the copy behind it would only show round its edges.
                if (auto* r = copy->GetComponent<eng::MeshRenderer>()) r->SetEnabled(false);
            }
        });
}

void Paper::Close() {
    eng::GameObject* copy = paperTransform.get();
    eng::GameObject* pose = paperStart.get();
    if (!copy || !pose) return;
    // Stops an opening flight still under way, whose completion would otherwise bring up the close
    // button and the sheet after the paper was closed.
    eng::Tween::Kill(*copy);
    eng::Ref<Paper> self = this;
    eng::Tween::LocalMove(*copy, pose->transform.localPosition(), 1.0f);
    eng::Tween::LocalRotate(*copy, pose->transform.localEulerAngles(), 1.0f)
        .OnStart([self, copy] {
            Paper* paper = self.get();
            if (!paper) return;
            if (paper->gameplayCanvasHandler) paper->gameplayCanvasHandler->ToggleInteractableButton(true);
            paper->isPaperClosed = false;
            if (paper->CloseButton) paper->CloseButton->SetActive(false);
            if (paper->Sheet) paper->Sheet->SetActive(false);
            // Open switched the renderer off once the sheet was up; without this the copy would
            // fly back unseen.
            if (auto* r = copy->GetComponent<eng::MeshRenderer>()) r->SetEnabled(true);
            if (paper->Crosshair) paper->Crosshair->SetActive(true);
        })
        .OnComplete([self, copy] {
            Paper* paper = self.get();
            if (!paper) return;
            if (paper->paperStart) SnapTo(*copy, *paper->paperStart);
            // Hidden only after landing, and only then can the paper be targeted again, so the
            // layer comes last.
            copy->SetActive(false);
            paper->gameObject().SetLayer(eng::layers::kInteractable);
        });
}

void Paper::Describe(eng::TypeInfo<Paper>& t) {
    t.Field<&Paper::paperStart>("paperStart")
        .Field<&Paper::paperEnd>("paperEnd")
        .Field<&Paper::paperTransform>("paperTransform")
        .Field<&Paper::CloseButton>("CloseButton")
        .Field<&Paper::Crosshair>("Crosshair")
        .Field<&Paper::Particle>("Particle")
        .Field<&Paper::Sheet>("Sheet")
        .Field<&Paper::isPaperClosed>("isPaperClosed")
        .Field<&Paper::gameplayCanvasHandler>("gameplayCanvasHandler")
        .Op<&Paper::Interact>("Interact");
}
