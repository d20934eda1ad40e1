#pragma once
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

namespace eng {
class FirstPersonController;
class CharacterController;
class CameraLook;
class Animator;
class RetroEffect;
}  // namespace eng

class GamePanels;
class SoundObjectHandler;
class AISoundEventManager;
class GameDifficultyManager;
class IntersititalAd1;

/// The gameplay scene's centre: the player's walk conditions, the opening fade that hands over control,
/// hiding, the cinematic freeze, the killer's release and activation, and the switch to the ending killer.
class GameManager final : public eng::Component {
public:
    enum class walkCondition { Normal = 0, Stop = 1, Hurt = 2, NoLookAndStop = 3 };

    eng::Ref<eng::FirstPersonController> playerController;
    eng::Ref<eng::CharacterController> characterController;
    eng::Ref<eng::CameraLook> playerCameraLook;
    eng::Ref<eng::GameObject> playerObject;
    eng::Ref<eng::GameObject> enemyObject;
    eng::Ref<eng::GameObject> endingEnemyObject;
    eng::Ref<eng::Animator> endingEnemyObjectAnimator;
    bool KillerRelease = false;
    eng::Ref<eng::RetroEffect> retroEffect;
    std::vector<eng::Ref<eng::GameObject>> gameObjectsForRelease;
    eng::Ref<SoundObjectHandler> soundObjectHandler;
    eng::Ref<GamePanels> gameSettingsHandler;
    eng::Ref<AISoundEventManager> soundEventManager;
    eng::Vec3 walkBobValues{0.1f, -0.1f, 0.1f};
    eng::Ref<eng::GameObject> crouchButton;
    eng::Ref<eng::GameObject> dropItemButton;
    eng::Sprite standingSprite;
    eng::Ref<GameDifficultyManager> gameDifficultyManager;
    eng::Ref<IntersititalAd1> gameStartAd;
    bool doFadee = false;
    bool gameStarted = false;

    /// true: holds the player still in the dark and starts the fade; false: hands over control and the HUD.
    void GameStart(bool preStart);
    /// Applies one walk condition; an unknown value changes nothing. Normal and Hurt wait while the player
    /// hides and apply on leaving.
    void ChangeWalkSpeed(walkCondition walk);
    /// Switches movement, collider and camera look together.
    void ChangePlayerInputStatus(bool newValue);
    /// Hides a free player (untagged, still able to look) or lets a hidden one out, at the pace they had.
    void ToggleHide();
    /// Freezes a free player for the cinematic, or frees a frozen one with the killer's tag.
    void GameStartPhase();
    /// Shows the killer, makes the release objects usable and registers the killer's sounds.
    void ReleaseKiller();
    /// Lets the killer roam the house.
    void ActivateKiller();
    /// Swaps the killer for the ending killer and stops the music.
    void GameOver();

    static void Describe(eng::TypeInfo<GameManager>& t);

protected:
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void CheckCameralookStatus();
    eng::Task SlowlyDecrease();
    void TagPlayerForKiller();
    bool asddd = false;  // one fade step is waiting
    bool hidden_ = false;
    // The pace a free player walks at (Normal or Hurt); a hidden player takes it up on leaving.
    walkCondition pace_ = walkCondition::Normal;
};

HE_ENUM_NAMES(GameManager::walkCondition, "Normal", "Stop", "Hurt", "NoLookAndStop");
