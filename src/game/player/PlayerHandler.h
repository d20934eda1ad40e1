#pragma once
#include <vector>

#include "game/core/IInteractable.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/uikit/UI.h"

class GameplayCanvasHandler;
class ObjectHighlighter;
class Difficulty;
class WaitingLock;

/// The player's view ray: picks the target among interactables on layer 7, highlights it, drives the
/// interact button and forwards the interact action. Also keeps the hiding state and the hides left. While
/// hidden the only target is a hiding spot: the one looked at, else the one the player is in, so the way out
/// is there wherever the player looks. A way that waits for something elsewhere (a `WaitingLock` off the
/// usable layer) is a target too, answered with its refusal; and a usable object seen beyond reach, out to
/// `nameDistance`, is named without being a target, so a player finds it from across a room.
class PlayerHandler final : public eng::Component {
public:
    static constexpr int kInteractableLayer = eng::layers::kInteractable;  // the one layer the ray accepts

    eng::LayerMask layerMask;
    eng::RaycastHit hit;  // the latest view ray; empty when it hit nothing
    eng::Ref<eng::Camera> camera;
    float distance = 3.0f;
    float nameDistance = 0.0f;  // how far a usable object is still named; within `distance` only when less
    eng::Ref<eng::GameObject> hitObject;
    eng::Ref<GameplayCanvasHandler> gameplayCanvasHandler;
    std::vector<eng::Ref<ObjectHighlighter>> ObjectHighletObjecs;
    bool isHiding = false;
    InteractableRef interactableObject;
    int HideCount = 0;
    eng::Ref<eng::Label> hideTXT;
    eng::Ref<eng::GameObject> NoHideButton;
    eng::Ref<eng::GameObject> HideNumberObject;
    eng::Ref<Difficulty> gameDifficultyManager;
    /// The spot the player is hidden in; set and cleared by the spots.
    eng::Ref<HidingPlace> hidingSpot;
    /// The waiting lock targeted now, if any (then `interactableObject` is empty).
    eng::Ref<WaitingLock> waitingLock;
    /// A usable object in view beyond reach, named but not a target; empty while one is in reach.
    eng::Ref<eng::GameObject> seenObject;

    /// Calls Interact on the current target, or the waiting lock's refusal; nothing without one.
    void InteractObject();
    /// Writes "x<count>" and, at 0 hides outside ghost mode, swaps the counter for the offer of more hides.
    void UpdateHideCount();
    /// Replaces the hides left by 5 and brings the counter back (outside ghost mode).
    void GetHideCount();

    static void Describe(eng::TypeInfo<PlayerHandler>& t);

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void UpdateTarget();
};
