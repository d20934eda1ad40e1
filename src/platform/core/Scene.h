#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace eng {

class Engine;
class EngineCore;

/// A set of objects loaded together. Owns its objects; destruction is deferred to the end of the frame.
class Scene {
public:
    Scene(EngineCore& core, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const;
    EngineCore& core() const { return core_; }
    /// True once the scene's creation steps ran (its objects are live).
    bool activated() const { return activated_; }

    /// A new root (or child) object; in an activated scene its components' hooks run as they are added.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    /// Marks the object and its children destroyed now (handles read null) and frees them at the end of the
    /// frame.
    void Destroy(GameObject* obj);
    void Destroy(Component* comp);

    /// By "a/b/c" path from a root, or by unique name anywhere in the scene. `ambiguous` tells a name shared
    /// by several objects; LookupObject (Lookup.h) says why it found none.
    GameObject* Find(const std::string& pathOrName, bool* ambiguous = nullptr) const;
    std::vector<GameObject*> Roots() const;
    /// Every live object, parents before children, in scene order.
    std::vector<GameObject*> Objects() const;
    size_t ObjectCount() const { return objects_.size(); }

    /// Runs the creation and enable steps of every object active in the hierarchy and queues their starts.
    void Activate();
    /// Frees what Destroy marked. Returns how many objects were freed.
    size_t FlushDestroyed();
    /// Destroys everything now (scene unload): OnDisable and OnDestroy of live components, then frees.
    void Unload();

    /// Moves a root object and its children into `to` (objects that survive scene loads).
    void MoveRootTo(GameObject* root, Scene& to);

    /// Runs OnUpdate (or OnLateUpdate) of every component that is active, enabled and started. Objects
    /// added during the walk wait for the next frame; destroyed ones are skipped.
    void RunUpdates(bool late);

private:
    friend class GameObject;
    void DestroyRecursive(GameObject* obj);
    void RunDestroyHooks(Component& c);
    void MoveSubtreeTo(GameObject* top, Scene& to);
    void RebuildHooks();

    EngineCore& core_;
    std::string name_;
    int buildIndex_;
    bool activated_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;  // in creation order; parents precede children
    std::vector<Component*> pendingComponentDestroy_;
    bool hasDestroyed_ = false;
    // The components whose OnUpdate / OnLateUpdate may do something, in walk order; rebuilt after objects or
    // components come or go.
    std::vector<Component*> hooks_[2];
    bool hooksStale_ = true;
    unsigned long freed_ = 0;  // grows whenever objects or components are freed
};

}  // namespace eng
