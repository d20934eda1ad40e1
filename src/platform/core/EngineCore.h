#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace eng {

class Engine;
class SceneBuild;

/// A scene load in progress; progress stops at 0.9 until activation is allowed.
struct AsyncOperation {
    int sceneIndex = -1;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
};

/// What scenes, objects and components need of the engine they live in: the log, the loaded scenes and
/// their loads, the queue of starts, and the scope of hooks. The Engine (platform/engine), which owns the
/// clocks, input, preferences and services, is built on it, so core needs none of those.
class EngineCore {
public:
    EngineCore(const EngineCore&) = delete;
    EngineCore& operator=(const EngineCore&) = delete;

    /// The engine this core belongs to.
    Engine& engine() const { return *engine_; }

    Log log;

    // Scenes -------------------------------------------------------------------------------------
    /// The file of scene number `index` ("loading.json", "mainmenu.json", "gameplay.json" by default).
    void SetScenePath(int index, std::string path);
    std::string ScenePath(int index) const;
    /// Loads scene `index`, replacing the loaded scenes (survivors excepted). False on a bad file, with the
    /// loader's message in the log and in `error`; the current scenes then stay. The file is read and checked
    /// at once; the swap happens at once when called between frames, and at the end of the frame when called
    /// while hooks run (a hook's own object must outlive the hook).
    bool LoadScene(int index, Error* error = nullptr);
    /// Loads a scene file as LoadScene does; for tests and tools.
    bool LoadSceneFile(const std::string& path, int index, Error* error = nullptr);
    /// True while a loaded scene waits for the end of the frame to replace the current ones.
    bool sceneSwapPending() const { return pendingSwap_ != nullptr; }
    /// Starts loading scene `index` over the next frames; it replaces the loaded scenes once
    /// allowSceneActivation is set and its progress reached 0.9.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    Scene* activeScene() const;
    /// The loaded scenes, the survivors' scene first.
    std::vector<Scene*> scenes() const;
    Scene& persistentScene() const { return *persistent_; }
    /// Keeps a root object (and its children) across scene loads.
    void DontDestroyOnLoad(GameObject& root);
    /// An object of any loaded scene, by path or unique name; `ambiguous` as Scene::Find. LookupObject
    /// (Lookup.h) also says why it found none.
    GameObject* FindObject(const std::string& pathOrName, bool* ambiguous = nullptr) const;

    // Lifecycle plumbing used by scenes and objects ---------------------------------------------
    void QueueStart(Component& c);
    /// While one lives, scene swaps asked for wait for the end of the next frame. Frames and scene
    /// activations hold one; so should tools that call bound operations between frames.
    class HookScope {
    public:
        explicit HookScope(EngineCore& e) : e_(e) { ++e_.hookDepth_; }
        ~HookScope() { --e_.hookDepth_; }
        HookScope(const HookScope&) = delete;
        HookScope& operator=(const HookScope&) = delete;

    private:
        EngineCore& e_;
    };
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// A file the game itself needs failed to load while it plays (a scene it moves to, the sound
    /// library): the game cannot go on as it was made. The first reason is kept; the headless runner ends
    /// with a failure and the window shows the reason and closes.
    void Halt(const std::string& why) {
        if (haltReason_.empty()) haltReason_ = why;
    }
    const std::string& haltReason() const { return haltReason_; }
    /// Stops sequences and tweens of a component being destroyed or deactivated.
    void ReleaseOwned(Component& c, bool destroyed);
    /// Stops the tweens that target an object being destroyed.
    void ReleaseObject(GameObject& obj) { StopTweensOf(obj); }

protected:
    explicit EngineCore(Engine& engine);
    virtual ~EngineCore();

    /// Stops what the engine's clocks run for `c`: its sequences, and when it is destroyed its repeating
    /// calls and tweens.
    virtual void StopOwned(Component& c, bool destroyed) = 0;
    /// Stops the tweens that move `obj`.
    virtual void StopTweensOf(GameObject& obj) = 0;
    /// A scene became the active one, or is about to go.
    virtual void SceneActivated(Scene&) {}
    virtual void SceneUnloading(Scene&) {}

    /// Runs the starts queued since the last call.
    void RunStarts();
    /// Runs OnUpdate (or OnLateUpdate) over the survivors' scene, then the loaded scenes.
    void RunUpdates(bool late);
    /// Frees what was destroyed, activates a swap asked for during the frame and moves each pending load
    /// one stage on.
    void EndFrameScenes();
    /// Unloads every scene (the end of the engine's life); scene loads asked for meanwhile are dropped.
    void UnloadAll();

    std::string scenesDir_;

private:
    struct PendingLoad;
    void AdvanceLoads();
    void ActivateLoaded(std::unique_ptr<Scene> scene);
    void UnloadScenes();

    Engine* engine_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<PendingLoad>> loads_;
    std::map<int, std::string> scenePaths_;
    std::vector<Ref<Component>> pendingStarts_;
    std::unique_ptr<Scene> pendingSwap_;
    int hookDepth_ = 0;
    bool quitRequested_ = false;
    std::string haltReason_;
};

}  // namespace eng
