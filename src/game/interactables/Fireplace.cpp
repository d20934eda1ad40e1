#include "game/interactables/Fireplace.h"

#include "game/core/GamePanels.h"
#include "game/gameplay/AISoundEventManager.h"
#include "game/gameplay/GameManager.h"
#include "game/interactables/InteractionRules.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/camera/RetroEffect.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/physics/Collider.h"
#include "platform/time/Tween.h"
#include "platform/uikit/UI.h"

namespace {
constexpr int kNoItemTip = 1;
// Must cover the camera chain. The first move ends at 4 + 3 = 7 s, the second at 7 + 2 + 3 = 12 s,
// the one to preDoor at 17 s and the one to doorPos at 20 s, when the door starts its 10 s turn.
// At 26 s the player has control again while the door still turns. Recheck this sum after changing
// a delay or duration below.
constexpr float kCinematicLength = 26.0f;

void Show(const eng::Ref<eng::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
void FireSound(AISoundEventManager* s) {
    if (s) s->PlayFireSFX();
}
}  // namespace

void Fireplace::OnCreate() {
    Show(fireParticle, false);
    Show(candle1, false);
    Show(candle2, false);
}

void Fireplace::Interact() {
    if (!interaction::CarriesRequiredItem(playerItemHandler.get(), requiredPickableObject, kNoItemTip))
        return;
    // Comes before ObjectInteracted is set at the end, as the old value decides whether the use is
    // counted.
    interaction::CountFirstUse(ObjectInteracted);
    if (gameManager) gameManager->GameStartPhase();
    Show(fireParticle, true);
    if (boxCollider) boxCollider->SetEnabled(false);
    StartCoroutine(GameStart());
    ObjectInteracted = true;
}

void Fireplace::SwitchPanels() {
    if (!gameSettingsHandler) return;
    gameSettingsHandler->ToggleCanvasGroup(gameSettingsHandler->Gameplay, false);
    gameSettingsHandler->ToggleCanvasGroup(gameSettingsHandler->Cinematic, false);
}

// Switches the controller component and leaves the player object itself active; without a manager,
// player or controller nothing changes.
void Fireplace::SetPlayerMovement(bool on) {
    eng::GameObject* player = gameManager ? gameManager->playerObject.get() : nullptr;
    if (!player) return;
    if (auto* move = player->GetComponent<eng::FirstPersonController>()) move->SetEnabled(on);
}

eng::Task Fireplace::GameStart() {
    if (playerItemHandler) playerItemHandler->EndThePickableInTheHand(false);
    Show(cameraMain, true);
    if (effects) effects->gameObject().SetActive(false);
    SetPlayerMovement(false);
    SwitchPanels();
    if (soundEventManager) {
        soundEventManager->MusicEventPlay(5);
        soundEventManager->PlayFireSFX();
    }
    // Detached so that a moving parent cannot carry the camera along during its flight.
    if (cameraMain) cameraMain->SetParent(nullptr, true);
    // Each border fades from the alpha it has now to fully opaque in 3 s.
    for (eng::Image* border : {cinematicBorder1.get(), cinematicBorder2.get()})
        if (border)
            eng::Tween::Value(
                *border, [border] { return border->color.w; }, [border](float a) { border->SetAlpha(a); },
                1.0f, 3.0f);
    if (effects) {
        effects->subtractFade = 0;
        effects->ApplyChanges();
    }
    // Callbacks live on the camera's tweens; a fireplace gone meanwhile must not be called back.
    eng::Ref<Fireplace> self(this);
    // The whole chain hangs on this first move. Without the camera or cameraPos1 no candle is lit
    // and OpenDoor is not reached, yet the wait below still runs and hands control back.
    if (cameraMain && cameraPos1)
        eng::Tween::Move(*cameraMain, cameraPos1->transform.position(), 3.0f)
            .Delay(4.0f)
            .OnStart([self] {
                if (self && self->cameraMain) eng::Tween::Rotate(*self->cameraMain, {0, 90, 0}, 2.0f);
            })
            .OnComplete([self] {
                if (self) self->CandleOne();
            });
    // What was set up before the wait is undone after it: movement on, cinematic camera off,
    // effects object on. ActivateKiller belongs to this timer, whereas ReleaseKiller comes from
    // the door's tween in OpenDoor.
    co_await eng::WaitSeconds{kCinematicLength};

    if (gameManager) gameManager->ActivateKiller();
    SwitchPanels();
    SetPlayerMovement(true);
    Show(cameraMain, false);
    if (effects) effects->gameObject().SetActive(true);
    if (gameManager) gameManager->GameStartPhase();
}

void Fireplace::CandleOne() {
    Show(candle1, true);
    FireSound(soundEventManager.get());
    eng::Ref<Fireplace> self(this);
    if (cameraMain && cameraPos2)
        eng::Tween::Move(*cameraMain, cameraPos2->transform.position(), 3.0f).Delay(2.0f).OnComplete([self] {
            if (self) self->CandleTwo();
        });
}

void Fireplace::CandleTwo() {
    Show(candle2, true);
    FireSound(soundEventManager.get());
    if (!cameraMain || !preDoor) return;
    // The turn and the move below share the same 2 s delay and 3 s length, so the camera reaches
    // preDoor's place and heading together. Change both or neither.
    eng::Tween::Rotate(*cameraMain, preDoor->transform.eulerAngles(), 3.0f, eng::RotateMode::Fast)
        .Delay(2.0f);
    eng::Ref<Fireplace> self(this);
    eng::Tween::Move(*cameraMain, preDoor->transform.position(), 3.0f)
        .Delay(2.0f)
        .SetEase(eng::Ease::Linear)
        .OnComplete([self] {
            if (self) self->ToDoor();
        });
}

void Fireplace::ToDoor() {
    if (!cameraMain || !doorPos) return;
    eng::Tween::Rotate(*cameraMain, doorPos->transform.eulerAngles(), 3.0f, eng::RotateMode::Fast);
    eng::Ref<Fireplace> self(this);
    eng::Tween::Move(*cameraMain, doorPos->transform.position(), 3.0f).OnComplete([self] {
        if (self) self->OpenDoor();
    });
}

void Fireplace::OpenDoor() {
    // The callback holds the manager and not the fireplace, so the killer is still released if the
    // fireplace is gone by then. It is tied to the door's tween: with no door set there is no
    // release from here, though the sound still plays.
    eng::Ref<GameManager> gm = gameManager;
    if (door)
        eng::Tween::Rotate(*door, {0, 120, 0}, 10.0f).OnStart([gm] {
            if (gm) gm->ReleaseKiller();
        });
    if (soundEventManager) soundEventManager->PlayDoorOpenSound();
}

void Fireplace::Describe(eng::TypeInfo<Fireplace>& t) {
    t.Field<&Fireplace::fireParticle>("fireParticle")
        .Field<&Fireplace::candle1>("candle1")
        .Field<&Fireplace::candle2>("candle2")
        .Field<&Fireplace::preDoor>("preDoor")
        .Field<&Fireplace::door>("door")
        .Field<&Fireplace::doorPos>("doorPos")
        .Field<&Fireplace::cameraMain>("cameraMain")
        .Field<&Fireplace::cameraPos1>("cameraPos1")
        .Field<&Fireplace::cameraPos2>("cameraPos2")
        .Field<&Fireplace::cinematicBorder1>("cinematicBorder1")
        .Field<&Fireplace::cinematicBorder2>("cinematicBorder2")
        .Field<&Fireplace::gameManager>("gameManager")
        .Field<&Fireplace::soundEventManager>("soundEventManager")
        .Field<&Fireplace::playerItemHandler>("playerItemHandler")
        .Field<&Fireplace::gameSettingsHandler>("gameSettingsHandler")
        .Field<&Fireplace::boxCollider>("boxCollider")
        .Field<&Fireplace::effects>("effects")
        .Field<&Fireplace::requiredPickableObject>("requiredPickableObject")
        .Field<&Fireplace::ObjectInteracted>("ObjectInteracted")
        .Op<&Fireplace::Interact>("Interact");
}
