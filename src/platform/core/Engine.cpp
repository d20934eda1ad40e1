/*
 * Runs the frame and owns the scenes and services that take part in it. A scene is loaded either
 * at once by LoadSceneFile or in slices by AdvanceLoads, and both ways end in ActivateLoaded,
 * which unloads the current scenes before it activates the new one. While a frame or an activation
 * runs, hookDepth_ is above zero and a direct load waits in pendingSwap_, so no scene disappears
 * under a running hook. Components wait for OnStart in pendingStarts_, which each frame empties
 * before its fixed steps.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Component.h"
#include "platform/core/SceneLoader.h"

namespace eng {

std::vector<SubsystemFactory>& SubsystemFactories() {
    // Built on first use, so registrars in other source files can add to it during static
    // initialization, whatever their order.
    static std::vector<SubsystemFactory> f;
    return f;
}

// rng is declared before options_, so the seed is read before options is moved from.
Engine::Engine(EngineOptions options) : rng(options.seed), options_(std::move(options)) {
    log.BeginStartup();  // until the first frame
    log.SetClock([this] { return time.frameCount; }, [this] { return time.unscaledTime; });
    log.EchoToStderr(options_.echoLog);
    if (!options_.prefsPath.empty()) {
        prefs.SetPath(options_.prefsPath);
        prefs.Load(&log);
    }
    if (options_.scenesDir.empty()) options_.scenesDir = std::string(HE_SOURCE_DIR) + "/scenes";
    if (options_.assetsDir.empty()) options_.assetsDir = std::string(HE_SOURCE_DIR) + "/assets";
    scenePaths_ = {{0, "loading.json"}, {1, "mainmenu.json"}, {2, "gameplay.json"}};
    // The survivors' scene is kept outside scenes_, so UnloadScenes never drops it.
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    persistent_->Activate();
    for (auto& f : SubsystemFactories()) {
        auto s = f.create();
        // Set after construction, so a service cannot use engine() in its constructor.
        s->engine_ = this;
        subsystems_[f.type] = s.get();
        subsystemList_.push_back(std::move(s));
    }
    // Services of equal order keep their registration order. Only the owning pointers move, so
    // those stored in subsystems_ stay valid.
    std::stable_sort(subsystemList_.begin(), subsystemList_.end(),
                     [](auto& a, auto& b) { return a->Order() < b->Order(); });
}

Engine::~Engine() {
    // Scene loads that the last hooks ask for are built at most, never activated, and dropped here.
    HookScope hooks(*this);
    // Scenes go while the services, scheduler and tweens that their hooks may use still exist.
    // Roots that this call moves to the persistent scene are unloaded by the next one.
    UnloadScenes();
    persistent_->Unload();
    loads_.clear();
    pendingSwap_.reset();
    scheduler.StopAll();
    tweens.KillAll();
    // Comes last, so values set by the final hooks are written too.
    if (prefs.Dirty()) prefs.Flush(/*now=*/true);
}

void Engine::Frame(float unscaledDt) {
    HookScope hooks(*this);
    if (time.frameCount == 0) log.EndStartup();
    // 1. clocks
    time.unscaledDeltaTime = unscaledDt;
    // The cap applies before the scale. With a maximum of 0.1, a frame of 0.5 s at scale 0.5
    // advances game time by 0.05 s, while the unscaled clock takes the full 0.5 s.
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
    // The tolerance lets a step run when rounding leaves the sum just short of it. With a step of
    // 0.02 and 0.05 gathered, two steps run and 0.01 carries over.
    while (fixedAccumulator_ >= time.fixedDeltaTime - 1e-6f && steps < 8) {
        fixedAccumulator_ -= time.fixedDeltaTime;
        ++steps;
        for (auto& s : subsystemList_) s->FixedStep(time.fixedDeltaTime);
    }
    // At the limit of eight steps the remaining backlog is dropped, so one slow frame does not
    // burden the following ones.
    if (steps == 8) fixedAccumulator_ = 0;
    // 6. updates
    persistent_->RunUpdates(false);
    for (size_t i = 0; i < scenes_.size(); ++i) scenes_[i]->RunUpdates(false);
    // 7. sequences and repeating calls
    scheduler.Tick();
    // 8. tweens
    tweens.Tick(time.deltaTime, time.unscaledDeltaTime);
    // 9. late updates
    persistent_->RunUpdates(true);
    for (size_t i = 0; i < scenes_.size(); ++i) scenes_[i]->RunUpdates(true);
    // 10. animation, audio, rendering
    for (auto& s : subsystemList_) s->PostLateUpdate();
    // 11. end of frame
    persistent_->FlushDestroyed();
    for (auto& sc : scenes_) sc->FlushDestroyed();
    // One swap a frame: a scene asked for by the activation of another waits for the next frame's end.
    if (pendingSwap_) ActivateLoaded(std::move(pendingSwap_));
    AdvanceLoads();
    for (auto& s : subsystemList_) s->EndOfFrame();
    // Without a path the preferences live in memory only, and a frame has nothing to write.
    if (prefs.Dirty() && !prefs.Path().empty()) prefs.Flush();
}

void Engine::QueueStart(Component& c) {
    pendingStarts_.emplace_back(&c);
}

void Engine::RunStarts() {
    // Starts queued by a start run in the same pass: a whole scene starts together.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        // Taken out as a plain pointer, because OnStart may queue more starts and make the vector
        // reallocate.
        Component* c = pendingStarts_[i].get();
        if (!c) continue;
        // Cleared before the checks: a component that is not live now leaves the queue, and its
        // next activation can queue it again.
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;
        c->started_ = true;
        c->OnStart();
    }
    pendingStarts_.clear();
}

void Engine::ReleaseOwned(Component& c, bool destroyed) {
    // Deactivation ends only the sequences. Repeating calls and tweens go on until the component
    // is destroyed.
    scheduler.StopOwnedBy(&c, RoutineKind::Sequence);
    if (destroyed) {
        scheduler.StopOwnedBy(&c, RoutineKind::Repeating);
        tweens.Kill(&c);
        tweens.ReleaseOwner(&c);
        // A component destroyed before its start never starts.
        c.startQueued_ = false;
    }
}

void Engine::SetScenePath(int index, std::string path) {
    scenePaths_[index] = std::move(path);
}

std::string Engine::ScenePath(int index) const {
    auto it = scenePaths_.find(index);
    // The loaders take an empty path to mean that the number is unknown.
    if (it == scenePaths_.end()) return {};
    std::filesystem::path p(it->second);
    return p.is_absolute() ? p.string() : (std::filesystem::path(options_.scenesDir) / p).string();
}

void Engine::UnloadScenes() {
    // Roots marked to survive without going through DontDestroyOnLoad survive too.
    for (auto& sc : scenes_)
        for (GameObject* r : sc->Roots())
            if (r->dontDestroyOnLoad()) sc->MoveRootTo(r, *persistent_);
    for (auto& sc : scenes_)
        for (auto& s : subsystemList_) s->OnSceneUnloading(*sc);
    // Unload in order; hooks may still reach the engine while the scenes go.
    while (!scenes_.empty()) {
        // Taken off the list before it unloads, so hooks that call activeScene or FindObject no
        // longer reach this scene.
        auto sc = std::move(scenes_.back());
        scenes_.pop_back();
        sc->Unload();
    }
}

void Engine::ActivateLoaded(std::unique_ptr<Scene> scene) {
    // Makes a load requested by an unload or activation hook wait, instead of starting a second
    // swap inside this one.
    HookScope hooks(*this);
    UnloadScenes();
    scenes_.push_back(std::move(scene));
    Scene& sc = *scenes_.back();
    for (auto& s : subsystemList_) s->OnSceneActivated(sc);
    sc.Activate();
}

bool Engine::LoadSceneFile(const std::string& path, int index, std::string* error) {
    auto scene = std::make_unique<Scene>(*this, std::filesystem::path(path).stem().string(), index);
    // The new scene is built before anything is unloaded, so a bad file leaves the current scenes
    // in place.
    const std::string err = BuildScene(*this, *scene, path);
    if (!err.empty()) {
        log.Error("scene load failed: " + err);
        if (error) *error = err;
        scene->Unload();
        return false;
    }
    // The latest request wins, as if each had replaced the one before.
    if (hookDepth_ > 0) {
        pendingSwap_ = std::move(scene);
        return true;
    }
    // Drops a swap still waiting from an earlier request, which would otherwise replace this newer
    // scene at the end of the next frame.
    pendingSwap_.reset();
    ActivateLoaded(std::move(scene));
    return true;
}

bool Engine::LoadScene(int index, std::string* error) {
    const std::string path = ScenePath(index);
    if (path.empty()) {
        const std::string err = "no scene number " + std::to_string(index);
        log.Error("scene load failed: " + err);
        if (error) *error = err;
        return false;
    }
    return LoadSceneFile(path, index, error);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneIndex = index;
    auto pl = std::make_unique<PendingLoad>();
    pl->op = op;
    pl->path = ScenePath(index);
    if (pl->path.empty()) {
        log.Error("scene load failed: no scene number " + std::to_string(index));
        Halt("scene load failed: no scene number " + std::to_string(index));
        // The operation is returned already finished, so a sequence that awaits it resumes instead
        // of waiting forever.
        op->failed = true;
        op->isDone = true;
        return op;
    }
    loads_.push_back(std::move(pl));
    return op;
}

void Engine::AdvanceLoads() {
    // Each pending load moves one stage a frame: read and parse, build in slices, then wait for activation.
    constexpr size_t kObjectsPerFrame = 400;
    for (size_t i = 0; i < loads_.size();) {
        PendingLoad& pl = *loads_[i];
        if (pl.stage == 0) {
            pl.scene = std::make_unique<Scene>(*this, std::filesystem::path(pl.path).stem().string(),
                                               pl.op->sceneIndex);
            pl.build = std::make_unique<SceneBuild>(*this, *pl.scene, pl.path);
            // The result is not examined here; stage 1 reports an error once the build says it is
            // done.
            pl.build->Parse();
            pl.stage = 1;
            pl.op->progress = 0.1f;
        } else if (pl.stage == 1) {
            pl.build->Step(kObjectsPerFrame);
            // Maps the build onto the range from 0.1 to 0.9: a build progress of 0.25 shows as
            // 0.3.
            pl.op->progress = 0.1f + 0.8f * pl.build->progress();
            if (pl.build->done()) {
                if (!pl.build->error().empty()) {
                    log.Error("scene load failed: " + pl.build->error());
                    Halt("scene load failed: " + pl.build->error());
                    pl.scene->Unload();
                    pl.op->failed = true;
                    pl.op->isDone = true;
                    loads_.erase(loads_.begin() + static_cast<long>(i));
                    continue;
                }
                pl.stage = 2;
                pl.op->progress = 0.9f;
            }
        } else if (pl.op->allowSceneActivation) {
            // pl dies with the erase, so the operation and the scene are taken out first. The
            // entry is gone before activation hooks can add loads to the vector.
            auto op = pl.op;
            auto scene = std::move(pl.scene);
            loads_.erase(loads_.begin() + static_cast<long>(i));
            ActivateLoaded(std::move(scene));
            op->progress = 1.0f;
            op->isDone = true;
            continue;  // activation may have started new loads; they are handled from the next frame
        }
        ++i;
    }
}

Scene* Engine::activeScene() const {
    return scenes_.empty() ? nullptr : scenes_.back().get();
}

std::vector<Scene*> Engine::scenes() const {
    std::vector<Scene*> out{persistent_.get()};
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

void Engine::DontDestroyOnLoad(GameObject& root) {
    GameObject* r = &root;
    while (r->parent()) r = r->parent();
    // An object already among the survivors needs no move.
    if (&r->scene() == persistent_.get()) return;
    r->MarkDontDestroyOnLoad();
    r->scene().MoveRootTo(r, *persistent_);
}

GameObject* Engine::FindObject(const std::string& ref, bool* ambiguous) const {
    if (ambiguous) *ambiguous = false;
    GameObject* found = nullptr;
    for (Scene* s : scenes()) {
        bool amb = false;
        GameObject* o = s->Find(ref, &amb);
        // A match in two scenes is as ambiguous as two within one scene, and either way the caller
        // gets null.
        if (amb || (o && found)) {
            if (ambiguous) *ambiguous = true;
            return nullptr;
        }
        if (o) found = o;
    }
    return found;
}

}  // namespace eng
