/*
 * Takes the play from a dark opening to the ending: a fade, the handing over of control, changes
 * of pace, hiding, the killer's release and the game over. OnStart darkens the screen,
 * OnLateUpdate steps the fade down, and the late update after the fade ends starts the play.
 * Hiding and the scripted phases share ChangeWalkSpeed, with pace_ and hidden_ remembering what to
 * restore. References are checked before use, so a scene may leave parts unassigned.
 */
#include "game/gameplay/GameManager.h"

#include "game/ads/IntersititalAd1.h"
#include "game/core/GamePanels.h"
#include "game/core/GameRegistry.h"
#include "game/gameplay/AISoundEventManager.h"
#include "game/gameplay/GameDifficultyManager.h"
#include "game/gameplay/SoundObjectHandler.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/ai/KillerAgent.h"
#include "platform/animation/Animator.h"
#include "platform/camera/RetroEffect.h"
#include "platform/core/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/firstperson/CameraLook.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/physics/CharacterController.h"

void GameManager::OnStart() {
    // These objects stay off the interactable layer until ReleaseKiller puts them on it, whatever
    // layer the scene gave them.
    for (auto& o : gameObjectsForRelease)
        if (o) o->SetLayer(eng::layers::kDefault);
    GameStart(true);
    GameRegistry* registry = GameRegistry::Live();
    // A missing registry counts as the ordinary edition, so the ad is still shown.
    if (!(registry && registry->isPremium) && gameStartAd) gameStartAd->ShowAd();
}

void GameManager::OnLateUpdate() {
    if (doFadee) {
        // A darkness below 0 would never step down to 0 and the player would never get control.
        if (retroEffect && retroEffect->subtractFade > 0) {
            // The flag is true while a step waits. Without it every frame would start another
            // step, and the darkness would be gone almost at once.
            if (!asddd) StartCoroutine(SlowlyDecrease());
        } else {
            // Control is not handed over yet: the branch below is reached on the next late update,
            // when doFadee is already false.
            doFadee = false;
            if (GameRegistry* registry = GameRegistry::Live()) registry->GetNormalTipMessage(0, 7, 0);
        }
    } else if (!gameStarted) {
        GameStart(false);
    }
}

void GameManager::OnDisable() {
    // Deactivation ends a waiting fade step; without this the fade would never take another.
    asddd = false;
}

eng::Task GameManager::SlowlyDecrease() {
    asddd = true;
    // One level of darkness goes per wait, so a darkness of 4 needs four waits, about one second
    // in all.
    co_await eng::WaitSeconds{0.25f};
    if (retroEffect) {
        retroEffect->subtractFade -= 1;
        retroEffect->ApplyChanges();
    }
    asddd = false;
}

// The two halves of the opening: true takes control away and arms the fade, false gives control
// back and shows the gameplay panel.
void GameManager::GameStart(bool preStart) {
    if (preStart) {
        ChangeWalkSpeed(walkCondition::Stop);
        // Has to follow ChangeWalkSpeed, because Stop switches the camera look back on through
        // CheckCameralookStatus.
        if (playerCameraLook) playerCameraLook->SetEnabled(false);
        if (retroEffect) retroEffect->subtractFade = eng::RetroEffect::kMaxSubtractFade;
        doFadee = true;
    } else {
        ChangeWalkSpeed(walkCondition::Normal);
        if (playerCameraLook) playerCameraLook->SetEnabled(true);
        // The call is a toggle, so it shows the panel only if it is still hidden at this point.
        if (gameSettingsHandler) gameSettingsHandler->ToggleCanvasGroup(gameSettingsHandler->Gameplay, false);
        gameStarted = true;
    }
}

void GameManager::ChangeWalkSpeed(walkCondition walk) {
    if (walk == walkCondition::Normal || walk == walkCondition::Hurt) {
        // Remembered even while hidden, for ToggleHide to restore. If a hurt player hides and
        // Normal arrives meanwhile, only pace_ changes now; on leaving, the speed becomes 2.0
        // instead of 1.2.
        pace_ = walk;
        // A hurt period ending in a hiding spot would give the hidden player the collider back.
        if (hidden_) return;
    }
    eng::FirstPersonController* move = playerController.get();
    eng::CharacterController* body = characterController.get();
    auto speeds = [move](float v) {
        if (move) move->walkSpeed = move->runSpeed = v;
    };
    auto bob = [move](eng::Vec3 range) {
        if (move) move->walkBobRange = range;
    };
    auto collider = [body](bool on, float height) {
        if (!body) return;
        // A negative height means "leave it as it is": NoLookAndStop passes -1, while Stop really
        // sets 0.
        if (height >= 0) body->height = height;
        body->SetEnabled(on);
    };
    switch (walk) {
        case walkCondition::Normal:
            speeds(2.0f);
            bob(walkBobValues);
            collider(true, 1.9f);
            CheckCameralookStatus();
            break;
        case walkCondition::Stop:
            speeds(0.0f);
            bob(eng::Vec3(0.0f));
            collider(false, 0.0f);
            CheckCameralookStatus();
            break;
        // Slower than Normal, 1.2 against 2.0; the bob range stays as the previous condition set
        // it.
        case walkCondition::Hurt:
            speeds(1.2f);
            collider(true, 1.9f);
            CheckCameralookStatus();
            break;
        // Unlike Stop, this keeps the collider's height and takes the camera look away as well.
        case walkCondition::NoLookAndStop:
            speeds(0.0f);
            bob(eng::Vec3(0.0f));
            collider(false, -1.0f);
            if (playerCameraLook) playerCameraLook->SetEnabled(false);
            break;
        default:
            log().Warning(
                fmt::format("Walk condition {} is not known. Case out of reach!", static_cast<int>(walk)));
            break;
    }
}

// Stop calls this too, so a stopped or hidden player can still look around.
void GameManager::CheckCameralookStatus() {
    if (playerCameraLook && !playerCameraLook->enabled()) playerCameraLook->SetEnabled(true);
}

// Switches components on or off without touching the speeds, so returning input resumes at the
// speed last set.
void GameManager::ChangePlayerInputStatus(bool newValue) {
    if (playerController) playerController->SetEnabled(newValue);
    if (characterController) characterController->SetEnabled(newValue);
    if (playerCameraLook) playerCameraLook->SetEnabled(newValue);
    // The use key and button are player input too: a dying player must not hide or open doors.
    if (playerObject)
        if (auto* handler = playerObject->GetComponent<PlayerHandler>()) handler->SetEnabled(newValue);
}

void GameManager::TagPlayerForKiller() {
    if (!playerObject) return;
    // In ghost mode the player stays untagged in the open, just as when hidden. Without a
    // difficulty manager the player counts as an ordinary one and is tagged.
    const bool ghost = gameDifficultyManager && gameDifficultyManager->IsGhostMode;
    playerObject->SetTag(ghost ? "Untagged" : "Player");
}

void GameManager::ToggleHide() {
    if (!characterController) return;
    // Decided by the hiding itself: the collider also goes off and on for other reasons.
    if (!hidden_) {
        ChangeWalkSpeed(walkCondition::Stop);
        hidden_ = true;
        if (crouchButton) crouchButton->SetActive(false);
        if (dropItemButton) dropItemButton->SetActive(false);
        if (playerController) {
            // A request left set would still be there when the controller is switched back on,
            // while the crouch button by then shows the standing sprite.
            if (playerController->crouchRequested) playerController->crouchRequested = false;
            playerController->SetEnabled(false);
        }
        if (playerObject) playerObject->SetTag("Untagged");
    } else {
        // Must be cleared before the pace is restored: ChangeWalkSpeed returns early for Normal
        // and Hurt while it is set, and the player would stay at speed 0 without a collider.
        hidden_ = false;
        ChangeWalkSpeed(pace_);
        if (playerController) playerController->SetEnabled(true);
        if (crouchButton) {
            if (auto* image = crouchButton->GetComponent<eng::Image>()) image->sprite = standingSprite;
            crouchButton->SetActive(true);
        }
        GameRegistry* registry = GameRegistry::Live();
        // The drop button returns only with an item in hand; without a registry or a hand it stays
        // hidden.
        if (registry && registry->Hand() && registry->Hand()->isItemInHand && dropItemButton)
            dropItemButton->SetActive(true);
        TagPlayerForKiller();
    }
}

// A toggle that goes by the collider: a call that finds it on stops the player and the look, and
// the next one, finding it off, restores the normal pace and the tag.
void GameManager::GameStartPhase() {
    if (!characterController) return;
    if (characterController->enabled()) {
        ChangeWalkSpeed(walkCondition::NoLookAndStop);
    } else {
        ChangeWalkSpeed(walkCondition::Normal);
        TagPlayerForKiller();
    }
}

void GameManager::ReleaseKiller() {
    if (enemyObject) enemyObject->SetActive(true);
    // ReportsDone looks for a described field of this name, so setting it marks the use as done on
    // the object that carries this component.
    KillerRelease = true;
    for (auto& o : gameObjectsForRelease)
        if (o) o->SetLayer(eng::layers::kInteractable);
    if (soundObjectHandler) soundObjectHandler->GetAudioSourcesCreated();
}

// Changes only the wander mode; switching the enemy object on is left to ReleaseKiller.
void GameManager::ActivateKiller() {
    if (!enemyObject) return;
    if (auto* agent = enemyObject->GetComponent<eng::KillerAgent>())
        agent->SetWanderMode(eng::WanderMode::DynamicWandering);
}

// Swaps the roaming enemy for the separate ending one, so the two are not left active together,
// then silences all three sound channels.
void GameManager::GameOver() {
    if (enemyObject) enemyObject->SetActive(false);
    if (endingEnemyObject) endingEnemyObject->SetActive(true);
    if (soundEventManager) soundEventManager->StopAllMusic();
}

void GameManager::Describe(eng::TypeInfo<GameManager>& t) {
    t.Field<&GameManager::playerController>("playerController")
        .Field<&GameManager::characterController>("characterController")
        .Field<&GameManager::playerCameraLook>("playerCameraLook")
        .Field<&GameManager::playerObject>("playerObject")
        .Field<&GameManager::enemyObject>("enemyObject")
        .Field<&GameManager::endingEnemyObject>("endingEnemyObject")
        .Field<&GameManager::endingEnemyObjectAnimator>("endingEnemyObjectAnimator")
        .Field<&GameManager::KillerRelease>("KillerRelease")
        .Field<&GameManager::retroEffect>("retroEffect")
        .Field<&GameManager::gameObjectsForRelease>("gameObjectsForRelease")
        .Field<&GameManager::soundObjectHandler>("soundObjectHandler")
        .Field<&GameManager::gameSettingsHandler>("gameSettingsHandler")
        .Field<&GameManager::soundEventManager>("soundEventManager")
        .Field<&GameManager::walkBobValues>("walkBobValues")
        .Field<&GameManager::crouchButton>("crouchButton")
        .Field<&GameManager::dropItemButton>("dropItemButton")
        .Field<&GameManager::standingSprite>("standingSprite")
        .Field<&GameManager::gameDifficultyManager>("gameDifficultyManager")
        .Field<&GameManager::gameStartAd>("gameStartAd")
        .Field<&GameManager::doFadee>("doFadee")
        .Field<&GameManager::gameStarted>("gameStarted")
        .Op<&GameManager::GameStart>("GameStart")
        .Op<&GameManager::ChangeWalkSpeed>("ChangeWalkSpeed")
        .Op<&GameManager::ChangePlayerInputStatus>("ChangePlayerInputStatus")
        .Op<&GameManager::ToggleHide>("ToggleHide")
        .Op<&GameManager::GameStartPhase>("GameStartPhase")
        .Op<&GameManager::ReleaseKiller>("ReleaseKiller")
        .Op<&GameManager::ActivateKiller>("ActivateKiller")
        .Op<&GameManager::GameOver>("GameOver");
}
