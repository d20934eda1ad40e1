#pragma once
#include "game/core/IInteractable.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/time/Coroutine.h"

namespace eng {
class Image;
class BoxCollider;
class RetroEffect;
}  // namespace eng
class GameManager;
class AISoundEventManager;
class PlayerItemHandler;
class GamePanels;

/// Lit with its item, runs the 26 s opening cinematic that releases the killer.
class Fireplace final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::GameObject> fireParticle;
    eng::Ref<eng::GameObject> candle1;
    eng::Ref<eng::GameObject> candle2;
    eng::Ref<eng::GameObject> preDoor;
    eng::Ref<eng::GameObject> door;
    eng::Ref<eng::GameObject> doorPos;
    eng::Ref<eng::GameObject> cameraMain;
    eng::Ref<eng::GameObject> cameraPos1;
    eng::Ref<eng::GameObject> cameraPos2;
    eng::Ref<eng::Image> cinematicBorder1;
    eng::Ref<eng::Image> cinematicBorder2;
    eng::Ref<GameManager> gameManager;
    eng::Ref<AISoundEventManager> soundEventManager;
    eng::Ref<PlayerItemHandler> playerItemHandler;
    eng::Ref<GamePanels> gameSettingsHandler;
    eng::Ref<eng::BoxCollider> boxCollider;
    eng::Ref<eng::RetroEffect> effects;
    eng::Ref<eng::GameObject> requiredPickableObject;
    bool ObjectInteracted = false;

    /// Without the item only asks for a tip (1 with an empty hand); with it lights the fire, goes unusable
    /// and runs the cinematic.
    void Interact() override;

    static void Describe(eng::TypeInfo<Fireplace>& t);

protected:
    void OnCreate() override;

private:
    eng::Task GameStart();
    void CandleOne();
    void CandleTwo();
    void ToPreDoor();
    void ToDoor();
    void OpenDoor();
    void SwitchPanels();
    void SetPlayerMovement(bool on);
};
