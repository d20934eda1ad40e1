// The core of our engine layer. core/ holds what every other part stands on: objects (GameObject, Component,
// Transform, Ref handles), scenes and their loader (Scene, SceneLoader), the component descriptions (TypeInfo
// declares fields and operations, Codecs reads and writes them, Binding wires calls), the object lookup that
// says why it failed (Lookup), the layer numbers (Layers), the log, and this Engine, which runs the frame.
// Beside it in src/platform: time (clocks, sequences, tweens), prefs, input, and the services with a share of
// the frame (physics, nav, audio, uikit, render), then the kits of components the game is built from (adsdk,
// device, ai, firstperson, localization, camera, animation). The script runner (src/runner: the script
// parser and its verbs) drives an Engine from outside.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/time/Coroutine.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"

namespace eng {

class Engine;

/// An engine service with a share of the frame (physics, navigation, audio, UI, devices...). Services
/// register themselves with HE_REGISTER_SUBSYSTEM and every Engine creates one of each.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// Lower runs first within each stage.
    virtual int Order() const { return 0; }
    virtual void OnSceneActivated(Scene&) {}
    virtual void OnSceneUnloading(Scene&) {}
    virtual void PreUpdate() {}              // after input, before the starts
    virtual void FixedStep(float /*dt*/) {}  // game-time fixed steps
    virtual void PostLateUpdate() {}         // after the late updates, before rendering
    virtual void EndOfFrame() {}
    Engine& engine() const { return *engine_; }

private:
    friend class Engine;
    Engine* engine_ = nullptr;
};

struct SubsystemFactory {
    std::type_index type;
    std::function<std::unique_ptr<Subsystem>()> create;
};
std::vector<SubsystemFactory>& SubsystemFactories();

/// A scene load in progress; progress stops at 0.9 until activation is allowed.
struct AsyncOperation {
    int sceneIndex = -1;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
};

/// Awaiting a load resumes the sequence in the first frame in which the load is done or has failed.
inline WaitUntil operator co_await(std::shared_ptr<AsyncOperation> op) {
    return WaitUntil{[op = std::move(op)] { return op && op->isDone; }};
}

struct EngineOptions {
    std::string prefsPath;        // empty: in memory
    std::string scenesDir;        // folder of the scene files
    std::string assetsDir;        // folder of tables and recipes
    bool premiumEdition = false;  // a build setting, fixed for the life of the app
    bool webPage = false;         // played in a browser's page, whose tab the browser closes
    std::string storeURL;         // the premium edition's page; empty: nothing offers it
    unsigned seed = 1;
    bool echoLog = false;
};

/// The engine instance: clocks, input, log, preferences, scenes, sequences, tweens and services.
/// One frame (Frame) runs, in this order:
///   1. clocks advance; 2. input of the frame becomes current; 3. services' PreUpdate (UI presses);
///   4. pending OnStart calls; 5. fixed steps (physics); 6. OnUpdate; 7. timed sequences and repeating
///   calls resume; 8. tweens advance; 9. OnLateUpdate; 10. services' PostLateUpdate (animation, audio,
///   rendering); 11. end of frame: destroyed objects are freed, a loaded scene is activated, preferences
///   are written.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& options() const { return options_; }

    Time time;
    Input input;
    Log log;
    PrefStore prefs;
    Scheduler scheduler{time};
    TweenManager tweens;
    std::mt19937 rng;

    /// The screen the game draws on, in pixels; the window and the runner keep it current.
    struct Screen {
        int width = 1280, height = 720;
        int nativeWidth = 1920, nativeHeight = 1080;
        bool fullScreen = false;
    } screen;

    /// Runs one frame of `unscaledDt` real seconds.
    void Frame(float unscaledDt);

    template <class S>
    S* Get() const {
        auto it = subsystems_.find(typeid(S));
        return it == subsystems_.end() ? nullptr : static_cast<S*>(it->second);
    }
    const std::vector<std::unique_ptr<Subsystem>>& subsystems() const { return subsystemList_; }

    // Scenes -------------------------------------------------------------------------------------
    /// The file of scene number `index` ("loading.json", "mainmenu.json", "gameplay.json" by default).
    void SetScenePath(int index, std::string path);
    std::string ScenePath(int index) const;
    /// Loads scene `index`, replacing the loaded scenes (survivors excepted). False on a bad file, with the
    /// loader's message in the log and in `error`; the current scenes then stay. The file is read and checked
    /// at once; the swap happens at once when called between frames, and at the end of the frame when called
    /// while hooks run (a hook's own object must outlive the hook).
    bool LoadScene(int index, std::string* error = nullptr);
    /// Loads a scene file as LoadScene does; for tests and tools.
    bool LoadSceneFile(const std::string& path, int index, std::string* error = nullptr);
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
        explicit HookScope(Engine& e) : e_(e) { ++e_.hookDepth_; }
        ~HookScope() { --e_.hookDepth_; }
        HookScope(const HookScope&) = delete;
        HookScope& operator=(const HookScope&) = delete;

    private:
        Engine& e_;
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

private:
    struct PendingLoad {
        std::shared_ptr<AsyncOperation> op;
        std::string path;
        int stage = 0;
        std::unique_ptr<Scene> scene;
        std::unique_ptr<class SceneBuild> build;
    };
    void RunStarts();
    void AdvanceLoads();
    void ActivateLoaded(std::unique_ptr<Scene> scene);
    void UnloadScenes();

    EngineOptions options_;
    std::map<std::type_index, Subsystem*> subsystems_;
    std::vector<std::unique_ptr<Subsystem>> subsystemList_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<PendingLoad>> loads_;
    std::map<int, std::string> scenePaths_;
    std::vector<Ref<Component>> pendingStarts_;
    std::unique_ptr<Scene> pendingSwap_;
    int hookDepth_ = 0;
    float fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    std::string haltReason_;
};

template <class S>
struct SubsystemRegistrar {
    SubsystemRegistrar() {
        SubsystemFactories().push_back({typeid(S), [] { return std::make_unique<S>(); }});
    }
};

}  // namespace eng

#define HE_REGISTER_SUBSYSTEM(S)                         \
    namespace {                                          \
    const ::eng::SubsystemRegistrar<S> he_subsystem_##S; \
    }
