#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// The one item the player carries: picked into a pose under the hand anchor, dropped back into the world
/// as a physics object at the drop point, or consumed by the object it was used on.
class PlayerItemHandler final : public eng::Component {
public:
    bool isItemInHand = false;
    eng::Ref<eng::GameObject> ItemInHand;
    eng::Ref<eng::GameObject> PlayerInventoryParent;
    eng::Ref<eng::AudioSource> pickableAudio;
    eng::ClipRef pick;
    eng::ClipRef unpick;
    eng::Ref<eng::GameObject> dropItemButton;
    eng::Ref<eng::GameObject> itemDropTransform;

    /// Drops any carried item first, then carries `itemToPick` in the pose of `reference`.
    void PickItem(eng::Ref<eng::GameObject> itemToPick, eng::Ref<eng::GameObject> reference);
    /// Puts the carried item back into the world at the drop point; nothing (and no sound) with an empty
    /// hand.
    void DropItemInHand();
    /// Drops the carried item and, unless `disableItem`, takes it out of the world; always hides the drop
    /// button.
    void EndThePickableInTheHand(bool disableItem);

    static void Describe(eng::TypeInfo<PlayerItemHandler>& t);

protected:
    void OnStart() override;
    void OnUpdate() override;
};
