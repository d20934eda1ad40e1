#pragma once
#include "game/core/IInteractable.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

/// An item that can be carried; it rests, kinematic, where the scene put it until first dropped.
class PickableObjects final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::GameObject> referenceItemFPS;
    eng::Ref<eng::Rigidbody> _rigidbody;
    eng::Vec3 defaultScale{1.0f};
    int ToolUseAmount = 0;
    bool ObjectInteracted = false;

    /// Hands this item to the carried-item handler; only the first pick-up counts for the tip counter.
    void Interact() override;

    static void Describe(eng::TypeInfo<PickableObjects>& t);

protected:
    void OnStart() override;
};
