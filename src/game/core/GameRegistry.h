#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class PlayerItemHandler;
class InteractionHud;

/// What the game's folders ask of the gameplay scene's registry (GlobalSingleton, which knows the parts
/// behind each answer): the edition, the tips, the gameplay ad, whether the play has started, the carried
/// item and the HUD's notices. It lives and dies with its scene; the next scene's registry takes over at
/// creation.
class GameRegistry : public eng::Component {
public:
    /// The live registry, or null once its scene is gone.
    static GameRegistry* Live() { return instance.get(); }

    int tipCounter = 0;
    bool isPremium = false;

    /// Shows normal tip `tipIndex` only when the tips preference is exactly 1.
    virtual void GetNormalTipMessage(int tipIndex, float stayTime, float delay) = 0;
    /// Shows the gameplay interstitial only in ghost mode and outside the premium edition.
    virtual void ShowIntersititalGameplayAd() = 0;
    /// Closes the rewarded tip's page, if the scene has tips.
    virtual void CloseRewardedTip() = 0;
    /// True once the game manager has started the play.
    virtual bool GameStarted() const = 0;
    /// The carried-item handler; null in a scene without one.
    virtual PlayerItemHandler* Hand() const = 0;
    /// Where the world objects' step notices go ("3 screws left"); null in a scene without a HUD.
    virtual InteractionHud* Hud() const = 0;

    /// Counts one first successful use of an object.
    void IncreaseTipCount() { ++tipCounter; }
    /// Kept for the panel toggle's calls; the pointer is left as the platform has it.
    void ChangeCursor(bool) {}

protected:
    /// Becomes the live registry unless a live one already holds the place.
    void OnCreate() override {
        if (!instance) instance = this;
    }

private:
    inline static eng::Ref<GameRegistry> instance;
};
