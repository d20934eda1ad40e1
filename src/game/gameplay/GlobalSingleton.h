#pragma once
#include "game/core/GameRegistry.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class TipsManager;
class PlayerItemHandler;
class GameDifficultyManager;
class GameManager;
class IntersititalAd2;
class InteractionHud;

/// The gameplay scene's registry: the parts behind the answers the game's folders ask of GameRegistry.
class GlobalSingleton final : public GameRegistry {
public:
    eng::Ref<TipsManager> tipsManager;
    eng::Ref<PlayerItemHandler> playerItemHandler;
    eng::Ref<GameDifficultyManager> gameDifficultyManager;
    eng::Ref<IntersititalAd2> intersititalAd2;
    eng::Ref<GameManager> gameManager;
    eng::Ref<InteractionHud> interactionHud;

    void GetNormalTipMessage(int tipIndex, float stayTime, float delay) override;
    void ShowIntersititalGameplayAd() override;
    void CloseRewardedTip() override;
    bool GameStarted() const override;
    PlayerItemHandler* Hand() const override;
    InteractionHud* Hud() const override;

    /// The live registry when it is this scene's kind, or null.
    static GlobalSingleton* Live() { return dynamic_cast<GlobalSingleton*>(GameRegistry::Live()); }

    static void Describe(eng::TypeInfo<GlobalSingleton>& t);

protected:
    void OnCreate() override;
};
