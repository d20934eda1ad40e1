// The engine as the app and the game meet it: the scenes and objects of core (EngineCore), with the clocks,
// sequences and tweens of time/, the input, the preferences and the services with a share of the frame
// (physics, nav, audio, uikit, render), put together here so that core needs none of them. The kits of
// components the game is built from (adsdk, device, ai, firstperson, localization, camera, animation) stand
// on it; the script runner (src/runner: the script parser and its verbs) drives an Engine from outside.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/EngineCore.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/time/Coroutine.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"

namespace eng {

class Engine;

/// An engine service with a share of the frame (physics, navigation, audio, UI, devices...). Every Engine
/// creates one of each service its modules added to the Registry, and runs them by their Stage.
class Subsystem {
public:
    virtual ~Subsystem() = default;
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

/// Awaiting a load resumes the sequence in the first frame in which the load is done or has failed.
inline WaitUntil operator co_await(std::shared_ptr<AsyncOperation> op) {
    return WaitUntil{[op = std::move(op)] { return op && op->isDone; }};
}

struct EngineOptions {
    std::string prefsPath;        // empty: in memory
    std::string scenesDir;        // folder of the scene files; empty: DataFolder()/scenes
    std::string assetsDir;        // folder of tables and recipes; empty: DataFolder()/assets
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
class Engine final : public EngineCore {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& options() const { return options_; }

    Time time;
    Input input;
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

private:
    void StopOwned(Component& c, bool destroyed) override;
    void StopTweensOf(GameObject& obj) override;
    void SceneActivated(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;

    EngineOptions options_;
    std::map<std::type_index, Subsystem*> subsystems_;
    std::vector<std::unique_ptr<Subsystem>> subsystemList_;
    float fixedAccumulator_ = 0;
};

}  // namespace eng
