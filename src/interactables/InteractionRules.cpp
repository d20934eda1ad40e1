/*
 * Holds the rules that interactable objects share: checking and using up the carried item, asking
 * for tips, counting first uses, showing ads and rebaking navigation. Without a GlobalSingleton
 * instance, the steps that go through it do nothing.
 */
#include "interactables/InteractionRules.h"

#include "gameplay/GlobalSingleton.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshWorld.h"
#include "player/PlayerItemHandler.h"

namespace interaction {

PlayerItemHandler* RegistryHand() {
    GlobalSingleton* registry = GlobalSingleton::instance.get();
    return registry ? registry->playerItemHandler.get() : nullptr;
}

// Compares identity, not kind. An empty or missing hand counts as null, so it passes when nothing
// is required; any mismatch asks for the tip.
bool CarriesRequiredItem(const PlayerItemHandler* hand, const eng::Ref<eng::GameObject>& required,
                         int tipIndex) {
    const eng::GameObject* carried = hand ? hand->ItemInHand.get() : nullptr;
    if (carried == required.get()) return true;
    RequestTip(tipIndex);
    return false;
}

void RequestTip(int tipIndex) {
    if (GlobalSingleton* registry = GlobalSingleton::instance.get())
        registry->GetNormalTipMessage(tipIndex, kTipStayTime, 0.0f);
}

// Callers pass their flag as it stood before this use, so it must not be set beforehand.
void CountFirstUse(bool objectInteracted) {
    if (objectInteracted) return;
    if (GlobalSingleton* registry = GlobalSingleton::instance.get()) registry->IncreaseTipCount();
}

void UseUpCarriedItem(PlayerItemHandler* hand) {
    if (hand) hand->EndThePickableInTheHand(false);
}

void MaybeShowAd(bool showAd) {
    if (!showAd) return;
    if (GlobalSingleton* registry = GlobalSingleton::instance.get()) registry->ShowIntersititalGameplayAd();
}

void RebakeNavigation(eng::Engine& engine) {
    if (auto* nav = engine.Get<eng::NavMeshWorld>()) nav->Rebake();
}

}  // namespace interaction
