/*
 * Holds the steps that usable objects share around a use: the item check before it, then counting,
 * using up, notice, ad and navigation. Most go through the live GameRegistry and quietly do
 * nothing when there is none.
 */
#include "game/interactables/InteractionRules.h"

#include "game/core/GameRegistry.h"
#include "game/interactables/BasementHatch.h"
#include "game/interactables/BasicDoor.h"
#include "game/interactables/BlockedDoor.h"
#include "game/interactables/IronBarsToSawOff.h"
#include "game/interactables/MoveableObject.h"
#include "game/player/InteractionHud.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshWorld.h"

namespace interaction {

PlayerItemHandler* RegistryHand() {
    GameRegistry* registry = GameRegistry::Live();
    return registry ? registry->Hand() : nullptr;
}

bool CarriesRequiredItem(const PlayerItemHandler* hand, const eng::Ref<eng::GameObject>& required,
                         int tipIndex) {
    const eng::GameObject* carried = hand ? hand->ItemInHand.get() : nullptr;
    // Compares object identity, so another item of the same kind does not match. With an empty
    // hand and no required item both sides are null and the check passes.
    if (carried == required.get()) return true;
    RequestTip(carried ? kWrongItemTip : tipIndex);
    return false;
}

void RequestTip(int tipIndex) {
    if (GameRegistry* registry = GameRegistry::Live())
        registry->GetNormalTipMessage(tipIndex, kTipStayTime, 0.0f);
}

// The flag comes by value and is not set here: callers must call this first and set their own flag
// afterwards, or the first use is not counted.
void CountFirstUse(bool objectInteracted) {
    if (objectInteracted) return;
    if (GameRegistry* registry = GameRegistry::Live()) registry->IncreaseTipCount();
}

void UseUpCarriedItem(PlayerItemHandler* hand) {
    if (hand) hand->EndThePickableInTheHand(false);
}

void ShowNotice(const std::string& entry, int n, int total) {
    GameRegistry* registry = GameRegistry::Live();
    if (InteractionHud* hud = registry ? registry->Hud() : nullptr) hud->ShowNoticeEntry(entry, n, total);
}

void MaybeShowAd(bool showAd) {
    if (!showAd) return;
    if (GameRegistry* registry = GameRegistry::Live()) registry->ShowIntersititalGameplayAd();
}

void RefreshNavigation(eng::Engine& engine) {
    if (auto* nav = engine.Get<eng::NavMeshWorld>()) nav->Refresh();
}

// One of these components is enough. A new kind of object that clears a way must be added here as
// well as call RefreshNavigation.
bool OpensAWay(const eng::GameObject& o) {
    return o.GetComponent<BasicDoor>() || o.GetComponent<BlockedDoor>() || o.GetComponent<BasementHatch>() ||
           o.GetComponent<IronBarsToSawOff>() || o.GetComponent<MoveableObject>();
}

}  // namespace interaction
