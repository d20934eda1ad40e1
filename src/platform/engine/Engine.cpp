/*
 * Builds the engine from the registry's services and drives each frame through them. The
 * constructor loads preferences and bindings, then creates the services in stage order; Frame
 * walks that same list at each service hook, so the stage order holds throughout. Clocks advance
 * first because the fixed steps and tweens later in the frame take their time from them. The
 * private overrides pass core's scene and component events on to the services, the scheduler and
 * the tweens.
 */
#include "platform/engine/Engine.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Registry.h"

namespace eng {

Registry& Registry::Get() {
    static Registry r;
    return r;
}

// rng is declared before options_, so the seed is read before the options are moved away.
Engine::Engine(EngineOptions options) : EngineCore(*this), rng(options.seed), options_(std::move(options)) {
    log.BeginStartup();  // until the first frame
    log.SetClock([this] { return time.frameCount; }, [this] { return time.unscaledTime; });
    log.EchoToStderr(options_.echoLog);
    if (!options_.prefsPath.empty()) {
        prefs.SetPath(options_.prefsPath);
        prefs.Load(&log);
    }
    if (options_.scenesDir.empty()) options_.scenesDir = DataFolder() + "/scenes";
    if (options_.assetsDir.empty()) options_.assetsDir = DataFolder() + "/assets";
    scenesDir_ = options_.scenesDir;
    if (std::string err; !input.bindings.Load(options_.assetsDir + "/input/bindings.json", err))
        log.Warning("input bindings " + err + "; keys and buttons are bound to nothing");
    std::vector<const SubsystemFactory*> factories;
    for (auto& f : Registry::Get().subsystems()) factories.push_back(&f);
    std::stable_sort(factories.begin(), factories.end(),
                     [](auto* a, auto* b) { return a->stage < b->stage; });
    for (const SubsystemFactory* f : factories) {
        auto s = f->create();
        // The back pointer is set only after construction, so a service's constructor must not use
        // engine().
        s->engine_ = this;
        subsystems_[f->type] = s.get();
        subsystemList_.push_back(std::move(s));
    }
}

Engine::~Engine() {
    // The scenes go while the clocks, preferences and services they use are still here.
    UnloadAll();
    scheduler.StopAll();
    tweens.KillAll();
    // Comes last so that changes made while the scenes unload are written too.
    if (prefs.Dirty()) prefs.Flush(/*now=*/true);
}

void Engine::Frame(float unscaledDt) {
    HookScope hooks(*this);
    if (time.frameCount == 0) log.EndStartup();
    // 1. clocks
    time.unscaledDeltaTime = unscaledDt;
    // Only game time is capped and scaled. With a cap of 0.1 and a scale of 0.5, a 0.5 s frame
    // adds 0.05 to time but the full 0.5 to unscaledTime.
    time.deltaTime = std::min(unscaledDt, time.maximumDeltaTime) * time.timeScale;
    time.unscaledTime += unscaledDt;
    time.time += time.deltaTime;
    ++time.frameCount;
    // 2. input
    input.BeginFrame();
    // 3. services that read input first (UI presses)
    for (auto& s : subsystemList_) s->PreUpdate();
    // 4. starts
    RunStarts();
    // 5. fixed steps
    fixedAccumulator_ += time.deltaTime;
    int steps = 0;
    // The small tolerance lets a sum that rounding left just under a full step still count. With a
    // step of 0.02, 0.05 accumulated runs two steps and carries 0.01 over.
    while (fixedAccumulator_ >= time.fixedDeltaTime - 1e-6f && steps < 8) {
        fixedAccumulator_ -= time.fixedDeltaTime;
        ++steps;
        for (auto& s : subsystemList_) s->FixedStep(time.fixedDeltaTime);
    }
    // At the cap the remaining time is dropped, so one slow frame does not burden the next ones
    // with its backlog.
    if (steps == 8) fixedAccumulator_ = 0;
    // 6. updates
    RunUpdates(false);
    // 7. sequences and repeating calls
    scheduler.Tick();
    // 8. tweens
    tweens.Tick(time.deltaTime, time.unscaledDeltaTime);
    // 9. late updates
    RunUpdates(true);
    // 10. animation, audio, rendering
    for (auto& s : subsystemList_) s->PostLateUpdate();
    // 11. end of frame
    EndFrameScenes();
    for (auto& s : subsystemList_) s->EndOfFrame();
    if (prefs.Dirty() && !prefs.Path().empty()) prefs.Flush();
}

void Engine::StopOwned(Component& c, bool destroyed) {
    // Deactivation ends only the sequences; repeating calls and tweens last until the component is
    // destroyed.
    scheduler.StopOwnedBy(&c, RoutineKind::Sequence);
    if (destroyed) {
        scheduler.StopOwnedBy(&c, RoutineKind::Repeating);
        tweens.Kill(&c);
        tweens.ReleaseOwner(&c);
    }
}

void Engine::StopTweensOf(GameObject& obj) {
    tweens.Kill(&obj);
}

void Engine::SceneActivated(Scene& scene) {
    for (auto& s : subsystemList_) s->OnSceneActivated(scene);
}

void Engine::SceneUnloading(Scene& scene) {
    for (auto& s : subsystemList_) s->OnSceneUnloading(scene);
}

}  // namespace eng
