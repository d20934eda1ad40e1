#pragma once
#include <vector>

#include "game/core/IInteractable.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/time/Coroutine.h"

class GameManager;
class GamePanels;
class LockKeySlot;

/// The exit: once every slot holds its key, using it ends the play with the ending killer's kill.
class GameEndingDoor final : public eng::Component, public IInteractable {
public:
    eng::Ref<GameManager> gameManager;
    eng::Ref<GamePanels> gameSettingsHandler;
    eng::Ref<eng::GameObject> playerCamera;
    eng::Ref<eng::GameObject> enemyLookAtPoint;
    std::vector<eng::Ref<LockKeySlot>> lockKeys;
    int insertedSlotCount = 0;
    bool doorUnlocked = false;

    /// The slots that hold their key now (the door's own count changes only when it is used).
    int FilledSlotCount() const;

    /// Locked: only asks for tip 6. Unlocked: brings the ending killer face to face with the player, within
    /// reach of the view, turns the view to it and has it kill 4 s on.
    void Interact() override;

    static void Describe(eng::TypeInfo<GameEndingDoor>& t);

private:
    void CheckTheLockSlots();
    void StageEndingKiller();
    eng::Task waitForKill();
};
