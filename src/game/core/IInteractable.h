#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

/// Anything the player can use in the world; each implementation checks its own conditions.
class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual void Interact() = 0;
};

/// A place the player hides in (the wardrobes' HidingSpot); the player's parts need to know no more of it.
class HidingPlace : public eng::Component, public IInteractable {};

/// A handle to an interactable component that reads as null once the component is destroyed.
class InteractableRef {
public:
    InteractableRef() = default;
    InteractableRef(std::nullptr_t) {}
    /// `c` must implement IInteractable; anything else gives an empty handle.
    explicit InteractableRef(eng::Component* c) : component_(c), target_(dynamic_cast<IInteractable*>(c)) {
        if (!target_) component_.reset();
    }
    IInteractable* get() const { return component_ ? target_ : nullptr; }
    eng::Component* component() const { return component_.get(); }
    IInteractable* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// The first interactable component of `o`, or an empty handle.
    static InteractableRef On(const eng::GameObject& o);

private:
    eng::Ref<eng::Component> component_;
    IInteractable* target_ = nullptr;
};

inline InteractableRef InteractableRef::On(const eng::GameObject& o) {
    for (auto& c : o.components())
        if (c->IsAlive() && dynamic_cast<IInteractable*>(c.get())) return InteractableRef(c.get());
    return {};
}

/// Scene data names the object; the handle takes its first interactable component.
template <>
struct eng::ValueOf<InteractableRef> {
    static constexpr ValueType type{
        .kind = ValueKind::ComponentRef,
        .reset = [](void* v) { *static_cast<InteractableRef*>(v) = InteractableRef(); },
        .find = [](GameObject& o) { return InteractableRef::On(o).component(); },
        .set = [](void* v, Component* c) { *static_cast<InteractableRef*>(v) = InteractableRef(c); },
        .component = [](const void* v) -> const Component* {
            return static_cast<const InteractableRef*>(v)->component();
        },
        .what = "interactable component"};
};
