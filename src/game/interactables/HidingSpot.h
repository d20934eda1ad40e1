#pragma once
#include "game/core/IInteractable.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

class GameManager;
class AISoundEventManager;
class PlayerHandler;
class InteractableDisplayType;
class PlayerSoundHandler;

/// A place to hide: entering spends a hide (none in the premium edition), leaving drops the player at
/// `dropOfPosition`.
class HidingSpot final : public HidingPlace {
public:
    eng::Ref<GameManager> manager;
    eng::Ref<AISoundEventManager> soundEventManager;
    eng::Ref<PlayerHandler> playerHandler;
    eng::Ref<eng::GameObject> dropOfPosition;
    eng::Ref<InteractableDisplayType> interactableDisplayType;
    eng::Ref<PlayerSoundHandler> playerSoundHandler;

    /// Lets a hidden player out through this spot, or takes a walking one in when a hide is available
    /// (otherwise only asks for tip 7).
    void Interact() override;

    static void Describe(eng::TypeInfo<HidingSpot>& t);

protected:
    void OnCreate() override;

private:
    void Leave();
    void Enter();
};
