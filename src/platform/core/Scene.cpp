/*
 * Owns the objects of one scene and takes their components through creation, updates and
 * destruction. Destroy runs the hooks and marks its target dead at once, but the memory stays
 * until FlushDestroyed, so raw pointers used while hooks run still point at something. RunUpdates
 * walks cached component lists that are rebuilt only when hooksStale_ is set, so code here that
 * adds, frees or moves objects sets it. freed_ grows with each flush or unload and tells a walk in
 * progress that its pointers may be gone.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/EngineCore.h"

namespace eng {

Scene::Scene(EngineCore& core, std::string name, int buildIndex)
    : core_(core), name_(std::move(name)), buildIndex_(buildIndex) {}

Engine& Scene::engine() const {
    return core_.engine();
}

Scene::~Scene() {
    Unload();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    // A child belongs to the scene that owns its parent, whichever scene was asked to create it.
    if (parent && &parent->scene() != this) return parent->scene().CreateObject(std::move(name), parent);
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    hooksStale_ = true;
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    return raw;
}

void Scene::DestroyRecursive(GameObject* obj) {
    if (!obj->IsAlive()) return;
    // Hooks may add children or components to the dying object; those go too, or they would outlive it.
    for (;;) {
        // A pass that grew either list is followed by another, in which whatever is already dead
        // returns at once. If a component hook adds a third child to two, the second pass destroys
        // just that third one. Indexing lets the lists grow inside the loops, where iterators
        // would be invalidated.
        const size_t children = obj->children_.size(), components = obj->components_.size();
        for (size_t i = 0; i < obj->children_.size(); ++i) DestroyRecursive(obj->children_[i]);
        for (size_t i = 0; i < obj->components_.size(); ++i) RunDestroyHooks(*obj->components_[i]);
        if (obj->children_.size() == children && obj->components_.size() == components) break;
    }
    core_.ReleaseObject(*obj);
    // Marked last, so that handles to the object still resolve while its own hooks run; its
    // children already read as null by then.
    obj->MarkDestroyed();
    hasDestroyed_ = true;
}

// Each flag changes before its hook is called, so a hook that destroys its own component again
// does not run the same hook twice.
void Scene::RunDestroyHooks(Component& c) {
    if (!c.IsAlive()) return;
    core_.ReleaseOwned(c, true);
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    if (c.created_ && !c.destroyCalled_) {
        c.destroyCalled_ = true;
        c.OnDestroy();
    }
    // Sequences, repeats and tweens the hooks just started would outlive the component.
    core_.ReleaseOwned(c, true);
    c.MarkDestroyed();
}

void Scene::Destroy(GameObject* obj) {
    if (!obj || !obj->IsAlive()) return;
    // The owning scene frees it; any scene may be asked (survivors live in the persistent one).
    if (&obj->scene() != this) return obj->scene().Destroy(obj);
    DestroyRecursive(obj);
}

void Scene::Destroy(Component* c) {
    if (!c || !c->IsAlive()) return;
    if (&c->gameObject().scene() != this) return c->gameObject().scene().Destroy(c);
    RunDestroyHooks(*c);
    hasDestroyed_ = true;
}

GameObject* Scene::Find(const std::string& ref, bool* ambiguous) const {
    if (ambiguous) *ambiguous = false;
    // "Hall/Lamp/Bulb" splits into the root name "Hall" and the rest "Lamp/Bulb". If two roots are
    // called "Hall" and the first has no such descendant, the next is tried; a path never reports
    // ambiguity.
    if (ref.find('/') != std::string::npos) {
        const auto slash = ref.find('/');
        const std::string head = ref.substr(0, slash);
        for (auto& o : objects_)
            if (!o->parent_ && o->IsAlive() && o->name == head)
                if (GameObject* f = o->Find(ref.substr(slash + 1))) return f;
        return nullptr;
    }
    GameObject* found = nullptr;
    for (auto& o : objects_) {
        if (!o->IsAlive() || o->name != ref) continue;
        if (found) {
            if (ambiguous) *ambiguous = true;
            return nullptr;
        }
        found = o.get();
    }
    return found;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> r;
    for (auto& o : objects_)
        if (!o->parent_ && o->IsAlive()) r.push_back(o.get());
    return r;
}

std::vector<GameObject*> Scene::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    // Walking from the roots keeps parents ahead of children whatever the storage order is. A dead
    // object hides everything below it.
    auto walk = [&](auto&& self, GameObject* o) -> void {
        if (!o->IsAlive()) return;
        out.push_back(o);
        for (GameObject* c : o->children_) self(self, c);
    };
    for (auto& o : objects_)
        if (!o->parent_) walk(walk, o.get());
    return out;
}

void Scene::Activate() {
    if (activated_) return;
    activated_ = true;
    // Creation of every object first, then enabling; starts follow in the next start stage.
    std::vector<GameObject*> live;
    for (GameObject* o : Objects())
        if (o->activeInHierarchy()) live.push_back(o);
    // OnCreate may add components or deactivate objects, so the size and the activity are read
    // again for each component instead of being trusted from the snapshot.
    for (GameObject* o : live)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->IsAlive() || c->created_ || !o->activeInHierarchy()) continue;
            c->created_ = true;
            c->OnCreate();
        }
    for (GameObject* o : live)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->IsAlive() && c->created_) c->RefreshActivity();
        }
}

void Scene::RebuildHooks() {
    hooksStale_ = false;
    // Bit 0 of baseHooks_ keeps a component out of the OnUpdate list, bit 1 out of the
    // OnLateUpdate list.
    for (unsigned late = 0; late < 2; ++late) {
        auto& list = hooks_[late];
        list.clear();
        for (auto& o : objects_)
            if (o->IsAlive())
                for (auto& c : o->components_)
                    if (c->IsAlive() && !(c->baseHooks_ & (1u << late))) list.push_back(c.get());
    }
}

void Scene::RunUpdates(bool late) {
    // Objects and components added during the walk are not started yet; they join the list afterwards.
    if (hooksStale_) RebuildHooks();
    const auto& list = hooks_[late];
    const unsigned bit = late ? 2 : 1;
    const unsigned long freed = freed_;
    bool unused = false;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        const GameObject* o = c->owner_;
        if (!c->live_ || !c->started_ || !c->IsAlive() || !o->IsAlive()) continue;
        if (late)
            c->OnLateUpdate();
        else
            c->OnUpdate();
        // Checked before `c` is touched again, because the hook may have led to a flush or an
        // unload that freed it.
        if (freed_ != freed) return;  // the rest of the list may be gone
        // The bit is read after the call, so a component that gains it during its own hook leaves
        // the list below and is not called again.
        unused = unused || (c->baseHooks_ & bit);
    }
    if (unused) std::erase_if(hooks_[late], [bit](const Component* c) { return c->baseHooks_ & bit; });
}

size_t Scene::FlushDestroyed() {
    if (!hasDestroyed_) return 0;
    hasDestroyed_ = false;
    hooksStale_ = true;
    ++freed_;
    size_t freed = 0;
    for (auto& o : objects_) {
        if (!o->IsAlive()) continue;
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
    }
    // Detach dead objects from live parents, then free them.
    for (auto& o : objects_) {
        if (o->IsAlive()) continue;
        if (o->parent_ && o->parent_->IsAlive()) std::erase(o->parent_->children_, o.get());
        o->components_.clear();
        ++freed;
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
    return freed;
}

void Scene::Unload() {
    // Destroy hooks may create objects; they are unloaded with the rest.
    for (auto roots = Roots(); !roots.empty(); roots = Roots())
        for (GameObject* r : roots) DestroyRecursive(r);
    objects_.clear();
    hooksStale_ = true;
    ++freed_;
    activated_ = false;
}

void Scene::MoveRootTo(GameObject* root, Scene& to) {
    if (root->parent_) root->SetParent(nullptr, true);
    MoveSubtreeTo(root, to);
}

void Scene::MoveSubtreeTo(GameObject* top, Scene& to) {
    std::vector<GameObject*> subtree;
    auto walk = [&](auto&& self, GameObject* o) -> void {
        subtree.push_back(o);
        for (GameObject* c : o->children_) self(self, c);
    };
    walk(walk, top);
    // Only the owning pointers change vectors. The objects keep their addresses, so handles and
    // parent links stay valid, and parents are appended before their children.
    for (GameObject* o : subtree) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
        if (it == objects_.end()) continue;
        o->scene_ = &to;
        to.objects_.push_back(std::move(*it));
        objects_.erase(it);
    }
    hooksStale_ = to.hooksStale_ = true;
    // Anything destroyed among them this frame is freed by its new scene.
    to.hasDestroyed_ = to.hasDestroyed_ || hasDestroyed_;
}

}  // namespace eng
