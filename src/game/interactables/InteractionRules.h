#pragma once
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"

namespace eng {
class Engine;
}
class PlayerItemHandler;

/// What every usable world object shares: its layers (eng::layers), the item check against the carried item,
/// and the registry calls that follow a use.
namespace interaction {

inline constexpr float kTipStayTime = 7.0f;
/// Asked for when the hand holds something, but not what the object takes.
inline constexpr int kWrongItemTip = 8;

/// The carried-item handler of the live registry, or null outside the gameplay scene.
PlayerItemHandler* RegistryHand();
/// True when `hand` carries exactly `required` (an empty or missing hand matches an unset item);
/// otherwise asks for a normal tip for 7 s without delay and returns false: `tipIndex`, the object's own,
/// when the hand is empty, else the wrong-item tip, so a player holding a tool learns that this one is not
/// it.
bool CarriesRequiredItem(const PlayerItemHandler* hand, const eng::Ref<eng::GameObject>& required,
                         int tipIndex);
/// Asks the registry for normal tip `tipIndex` for 7 s without delay.
void RequestTip(int tipIndex);
/// The navigation's opening rule: what calls RefreshNavigation once it has moved out of the way.
bool OpensAWay(const eng::GameObject& o);
/// Counts a successful use on the registry's tip counter unless the object was used before.
void CountFirstUse(bool objectInteracted);
/// Takes the carried item out of the world; only the drop button changes with an empty hand.
void UseUpCarriedItem(PlayerItemHandler* hand);
/// Shows entry `entry` as the HUD's step notice, "{n}" and "{total}" in it replaced; nothing without a HUD.
void ShowNotice(const std::string& entry, int n = 0, int total = 0);
/// Asks the registry for the gameplay interstitial when `showAd` is set.
void MaybeShowAd(bool showAd);
/// Brings the killer's walkable floor up to date with the scene as it stands, so it can follow where the
/// player has just opened a way. The doors, the hatch, the bars and the crate are baked as openings, so
/// their going out of the way costs no bake.
void RefreshNavigation(eng::Engine& engine);
/// Moves each listed object to `layer`; unset entries are skipped.
template <class List>
void SetLayers(const List& objects, int layer) {
    for (const auto& o : objects)
        if (o) o->SetLayer(layer);
}

}  // namespace interaction
