#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace eng {

class Component;
class Scene;
class Engine;

/// A scene object: name, tag, layer, own active flag, parent and children, a transform and components.
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    Transform transform{*this};

    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    /// Layers run 0-31 (Layers.h names the ones the game gives a meaning); physics queries read the layer
    /// at query time.
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    /// Activates or deactivates; components get their creation, enable and disable hooks as the hierarchy's
    /// activity changes, and deactivation stops the timed sequences the components own.
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    /// Re-parents; keeps the world placement when `worldPositionStays`.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    /// "a/b/c" from the scene root.
    std::string Path() const;
    /// A descendant by relative path ("b/c") or direct name.
    GameObject* Find(const std::string& relPath) const;

    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && ComponentAlive(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && ComponentAlive(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    /// Adds a component; its hooks run as for a component loaded with the scene.
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Survives scene loads (moved to the engine's persistent scene).
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    void MarkDontDestroyOnLoad() { dontDestroyOnLoad_ = true; }

private:
    static bool ComponentAlive(const Component* c);
    friend class Scene;
    friend class Component;
    friend class SceneBuild;
    Component* Attach(std::unique_ptr<Component> c);
    void PropagateActivation(bool nowActive);

    Scene* scene_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool dontDestroyOnLoad_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
