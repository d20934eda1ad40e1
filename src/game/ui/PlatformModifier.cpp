/*
 * Sets three lists of scene objects active or inactive once at start, skipping unset references.
 * The touch objects go on and the desktop ones off without any test of the platform. The premium
 * pass runs first, so an object that is also in one of the other two lists ends up as the later
 * pass leaves it.
 */
#include "game/ui/PlatformModifier.h"

#include "game/core/GameRegistry.h"
#include "platform/engine/Engine.h"

namespace {

void SetAll(std::vector<eng::Ref<eng::GameObject>>& objects, bool active) {
    for (auto& o : objects)
        if (o) o->SetActive(active);
}

}  // namespace

void PlatformModifier::OnStart() {
    TogglePremiumContent();
    ToggleMobileObjects(true);
    TogglePCObjects(false);
}

void PlatformModifier::TogglePremiumContent() {
    // Only the gameplay scene has a registry; elsewhere the objects keep what the scene gave them.
    if (GameRegistry* registry = GameRegistry::Live(); registry && registry->isPremium)
        ToggleNonPreObjects(false);
}

// Unlike SetAll, this logs the name and new state of each object it sets.
void PlatformModifier::ToggleMobileObjects(bool newValue) {
    for (auto& o : mobileObjects) {
        if (!o) continue;
        o->SetActive(newValue);
        log().Info(o->name + " Status: " + (newValue ? "True" : "False"));
    }
}

void PlatformModifier::TogglePCObjects(bool newValue) {
    SetAll(pcObjects, newValue);
}

void PlatformModifier::ToggleNonPreObjects(bool newValue) {
    SetAll(nonPremiumObjects, newValue);
}

void PlatformModifier::Describe(eng::TypeInfo<PlatformModifier>& t) {
    t.Field<&PlatformModifier::mobileObjects>("mobileObjects")
        .Field<&PlatformModifier::pcObjects>("pcObjects")
        .Field<&PlatformModifier::nonPremiumObjects>("nonPremiumObjects");
}
