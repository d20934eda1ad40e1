/*
 * Keeps an object's place in the tree and turns changes of activity into component hooks.
 * SetActive and SetParent change the links or the flag first and then call PropagateActivation,
 * which walks the components and children, but only if the scene is activated. Attach runs the
 * same creation step for a component that joins an object already active. Parent and child links
 * are plain pointers, while the components are owned here.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/EngineCore.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"

namespace eng {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return scene_->engine();
}

void GameObject::SetLayer(int layer) {
    // Out-of-range numbers land on the nearest end: 40 becomes 31 and -3 becomes 0.
    layer_ = std::clamp(layer, 0, layers::kLast);
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_ || !IsAlive()) return;
    // Under an inactive parent the flag changes but no hook runs, since the object's activity in
    // the hierarchy stays false either way.
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    if (parentActive && scene_->activated()) PropagateActivation(active);
}

void GameObject::PropagateActivation(bool nowActive) {
    if (!IsAlive()) return;
    if (nowActive && !activeSelf_) return;  // an inactive child stays inactive
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->IsAlive()) continue;
        if (nowActive && !c->created_) {
            // Set before the hook, so a hook that switches its own object off and on does not get
            // OnCreate a second time.
            c->created_ = true;
            c->OnCreate();
        }
        if (!nowActive) scene_->core().ReleaseOwned(*c, false);
        c->RefreshActivity();
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->PropagateActivation(nowActive);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || !IsAlive() || (parent && !parent->IsAlive())) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world placement depends on the parent chain, so it has to be read before the links
    // change.
    const Vec3 wp = transform.position();
    const Quat wr = transform.rotation();
    const Vec3 ws = transform.lossyScale();
    const bool wasActive = activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // A child lives in its parent's scene, or the parent's unload would free it under a live parent.
    if (parent_ && parent_->scene_ != scene_) scene_->MoveSubtreeTo(this, *parent_->scene_);
    if (worldPositionStays) {
        transform.SetPosition(wp);
        transform.SetRotation(wr);
        // A world scale of 6 under a parent of scale 2 becomes a local 3. The floor of 1e-6 keeps
        // a parent scale of zero from dividing by zero.
        const Vec3 ps = parent_ ? parent_->transform.lossyScale() : Vec3(1);
        transform.SetLocalScale(ws / glm::max(ps, Vec3(1e-6f)));
    } else {
        transform.SetLocalPosition(transform.localPosition());
    }
    // Compared once the new parent and scene are in place, so hooks see the finished move. Going
    // from an active parent to an inactive one deactivates the subtree although no activeSelf_
    // changed.
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive && scene_->activated()) PropagateActivation(nowActive);
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

GameObject* GameObject::Find(const std::string& rel) const {
    const auto slash = rel.find('/');
    const std::string head = rel.substr(0, slash);
    for (GameObject* c : children_) {
        if (c->name != head || !c->IsAlive()) continue;
        if (slash == std::string::npos) return c;
        // A miss here does not end the search: with two children named "b", "b/c" is found under
        // the second if the first has no "c".
        if (GameObject* f = c->Find(rel.substr(slash + 1))) return f;
    }
    return nullptr;
}

bool GameObject::ComponentAlive(const Component* c) {
    return c->IsAlive();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    return Attach(std::move(c));
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    if (!raw->type_) {
        if (const TypeDesc* d = TypeRegistry::Get().Find(typeid(*raw))) TypeRegistry::Stamp(*raw, *d);
    }
    components_.push_back(std::move(c));
    scene_->hooksStale_ = true;
    // Otherwise the hooks wait until PropagateActivation reaches this object. The component is
    // already in the list, so OnCreate can find it through its owner.
    if (scene_->activated() && activeInHierarchy()) {
        raw->created_ = true;
        raw->OnCreate();
        raw->RefreshActivity();
    }
    return raw;
}

}  // namespace eng
