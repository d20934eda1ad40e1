#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class TipsManager;
class PlayerItemHandler;
class GameDifficultyManager;
class GameManager;
class IntersititalAd2;
class InteractionHud;

/// The gameplay scene's registry: the one static way in to the carried item, the game manager, the tips
/// and the edition. It lives and dies with its scene; the next scene's registry takes over at creation.
class GlobalSingleton final : public eng::Component {
public:
    /// The live registry, or null once its scene is gone.
    inline static eng::Ref<GlobalSingleton> instance;

    int tipCounter = 0;
    eng::Ref<TipsManager> tipsManager;
    eng::Ref<PlayerItemHandler> playerItemHandler;
    eng::Ref<GameDifficultyManager> gameDifficultyManager;
    eng::Ref<IntersititalAd2> intersititalAd2;
    eng::Ref<GameManager> gameManager;
    bool isPremium = false;
    /// Where the world objects' step notices go ("3 screws left"); none in a scene without a HUD.
    eng::Ref<InteractionHud> interactionHud;

    /// Shows normal tip `tipIndex` only when the tips preference is exactly 1.
    void GetNormalTipMessage(int tipIndex, float stayTime, float delay);
    /// Shows the gameplay interstitial only in ghost mode and outside the premium edition.
    void ShowIntersititalGameplayAd();
    /// Counts one first successful use of an object.
    void IncreaseTipCount();
    /// Kept for the panel toggle's calls; the pointer is left as the platform has it.
    void ChangeCursor(bool newValue);

    static void Describe(eng::TypeInfo<GlobalSingleton>& t);

protected:
    /// Becomes `instance` unless a live registry already holds it.
    void OnCreate() override;
};
