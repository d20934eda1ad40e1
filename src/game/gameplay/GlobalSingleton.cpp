/*
 * Answers what game code asks of the registry by passing it on to the parts wired into the
 * gameplay scene. Requests for normal tips and ads first pass a check of setting, mode or edition,
 * and an unset part turns a request into nothing. Lookups hand back raw pointers, null where the
 * part is unset, so callers must test them.
 */
#include "game/gameplay/GlobalSingleton.h"

#include "game/ads/IntersititalAd2.h"
#include "game/core/PlayerPrefsHandler.h"
#include "game/gameplay/GameDifficultyManager.h"
#include "game/gameplay/GameManager.h"
#include "game/player/InteractionHud.h"
#include "game/player/PlayerItemHandler.h"
#include "game/tips/TipsManager.h"
#include "platform/engine/Engine.h"

void GlobalSingleton::OnCreate() {
    // The edition is a build setting; a scene may also mark itself premium. Either way it is fixed from here
    // on.
    if (engine().options().premiumEdition) isPremium = true;
    // The edition flag is settled before the base class does its own creation work. It is only
    // raised here, so a scene's own premium mark survives a standard build.
    GameRegistry::OnCreate();
}

void GlobalSingleton::GetNormalTipMessage(int tipIndex, float stayTime, float delay) {
    // Tips show only while the stored setting is exactly 1; any other number drops the request.
    if (prefs().GetInt(PlayerPrefsHandler::PKE_PLAYSET_TIPS) != 1) return;
    if (tipsManager) tipsManager->GetNotRewardedTip(tipIndex, stayTime, delay);
}

void GlobalSingleton::ShowIntersititalGameplayAd() {
    if (!gameDifficultyManager || !gameDifficultyManager->IsGhostMode) return;
    // Premium is read from the live registry, not from this object's own field; with no live
    // registry the ad still goes ahead.
    GameRegistry* registry = GameRegistry::Live();
    if (registry && registry->isPremium) return;
    if (intersititalAd2) intersititalAd2->ShowAd();
}

void GlobalSingleton::CloseRewardedTip() {
    if (tipsManager) tipsManager->CloseRewardedTip();
}

PlayerItemHandler* GlobalSingleton::Hand() const {
    return playerItemHandler.get();
}

InteractionHud* GlobalSingleton::Hud() const {
    return interactionHud.get();
}

bool GlobalSingleton::GameStarted() const {
    return gameManager && gameManager->gameStarted;
}

void GlobalSingleton::Describe(eng::TypeInfo<GlobalSingleton>& t) {
    t.Field<&GlobalSingleton::tipCounter>("tipCounter")
        .Field<&GlobalSingleton::tipsManager>("tipsManager")
        .Field<&GlobalSingleton::playerItemHandler>("playerItemHandler")
        .Field<&GlobalSingleton::gameDifficultyManager>("gameDifficultyManager")
        .Field<&GlobalSingleton::intersititalAd2>("intersititalAd2")
        .Field<&GlobalSingleton::gameManager>("gameManager")
        .Field<&GlobalSingleton::isPremium>("isPremium")
        .Field<&GlobalSingleton::interactionHud>("interactionHud")
        .Op<&GlobalSingleton::GetNormalTipMessage>("GetNormalTipMessage")
        .Op<&GlobalSingleton::ShowIntersititalGameplayAd>("ShowIntersititalGameplayAd")
        .Op<&GlobalSingleton::IncreaseTipCount>("IncreaseTipCount")
        .Op<&GlobalSingleton::ChangeCursor>("ChangeCursor");
}
