#pragma once
#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace eng {

class Engine;
class Log;
class PrefStore;
class Input;
struct Time;
struct TypeDesc;
class Task;
class Routine;

/// Behaviour attached to a scene object. The engine calls the hooks in a fixed order (see Engine::Frame):
/// OnCreate once, at the first activation of the object; OnEnable/OnDisable as the component becomes active
/// and enabled or stops being so; OnStart once, before the first OnUpdate, and only after every creation
/// step of its scene; OnUpdate and OnLateUpdate every frame while active and enabled; OnDestroy once.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    /// The description registered for the concrete type (fields and operations).
    const TypeDesc& type() const { return *type_; }
    bool described() const { return type_ != nullptr; }

    /// Runs the sequence at once up to its first wait; the engine resumes it each frame after the updates.
    /// It stops when the object is deactivated or destroyed, or on StopAllCoroutines.
    Routine* StartCoroutine(Task task);
    void StopAllCoroutines();
    void StopCoroutine(Routine* routine);
    /// Calls `fn` after `delay` seconds of game time, then every `interval` seconds (0: once), until
    /// CancelInvoke or destruction; the times are fixed from the call, so a long frame never delays the later
    /// calls. With `unscaled` the clock is real time and ignores the time scale.
    void InvokeRepeating(std::function<void()> fn, float delay, float interval, bool unscaled = false);
    void CancelInvoke();

    // Shortcuts to the engine's services; those of the clocks, input and preferences, and the sequences
    // above, are defined where the engine is put together (platform/engine).
    Log& log() const;
    PrefStore& prefs() const;
    Input& input() const;
    Time& time() const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    // The empty base hooks mark the component, so its scene stops calling a hook its type leaves empty.
    virtual void OnUpdate() { baseHooks_ |= 1; }
    virtual void OnLateUpdate() { baseHooks_ |= 2; }
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class EngineCore;
    friend class TypeRegistry;
    friend class SceneBuild;
    void RefreshActivity();  // fires OnEnable/OnDisable on a change of isActiveAndEnabled

    GameObject* owner_ = nullptr;
    const TypeDesc* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;  // OnEnable has run without a matching OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyCalled_ = false;
    unsigned char baseHooks_ = 0;  // bit 0 OnUpdate, bit 1 OnLateUpdate: the type keeps the empty hook
};

}  // namespace eng
