/*
 * Manages the scenes of an engine: which are loaded, which wait to replace them, and which
 * components still have to start. The caller sets the order of a frame by calling RunStarts,
 * RunUpdates and EndFrameScenes, and scenes asked for while hooks run are swapped in by the last
 * of these. StopOwned, SceneUnloading and SceneActivated are called at the points where sequences,
 * tweens or services may need to react. UnloadAll is the orderly shutdown and must come before
 * destruction if the objects' last hooks are to run through it.
 */
#include "platform/core/EngineCore.h"

#include <filesystem>

#include "platform/core/Component.h"
#include "platform/core/SceneLoader.h"

namespace eng {

// Stage 0 has read nothing, stage 1 is building, and stage 2 waits for permission to activate. The
// operation is shared with the caller and can outlive the load. build works on scene and is
// declared after it, so it is destroyed first.
struct EngineCore::PendingLoad {
    std::shared_ptr<AsyncOperation> op;
    std::string path;
    int stage = 0;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuild> build;
};

EngineCore::EngineCore(Engine& engine) : engine_(&engine) {
    scenePaths_ = {{0, "loading.json"}, {1, "mainmenu.json"}, {2, "gameplay.json"}};
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    persistent_->Activate();
}

// Defined here because deleting the pending loads needs the complete PendingLoad type.
EngineCore::~EngineCore() = default;

void EngineCore::UnloadAll() {
    // Scene loads that the last hooks ask for are built at most, never activated, and dropped here.
    HookScope hooks(*this);
    UnloadScenes();
    // Comes after UnloadScenes, which may still move surviving roots into this scene.
    persistent_->Unload();
    loads_.clear();
    pendingSwap_.reset();
}

// The survivors' scene is updated before the others, in both the normal and the late pass.
void EngineCore::RunUpdates(bool late) {
    persistent_->RunUpdates(late);
    for (size_t i = 0; i < scenes_.size(); ++i) scenes_[i]->RunUpdates(late);
}

// Must run after the frame's updates, since it frees destroyed objects and may replace whole
// scenes. pendingSwap_ is emptied when its scene is handed over, so activation hooks can store a
// new request in it.
void EngineCore::EndFrameScenes() {
    persistent_->FlushDestroyed();
    for (auto& sc : scenes_) sc->FlushDestroyed();
    // One swap a frame: a scene asked for by the activation of another waits for the next frame's end.
    if (pendingSwap_) ActivateLoaded(std::move(pendingSwap_));
    AdvanceLoads();
}

void EngineCore::QueueStart(Component& c) {
    pendingStarts_.emplace_back(&c);
}

void EngineCore::RunStarts() {
    // Starts queued by a start run in the same pass: a whole scene starts together.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;
        // Set before the hook, so a component that disables and enables itself in OnStart is not
        // queued a second time.
        c->started_ = true;
        c->OnStart();
    }
    pendingStarts_.clear();
}

void EngineCore::ReleaseOwned(Component& c, bool destroyed) {
    // The flag tells StopOwned whether the component is going for good or is only inactive.
    StopOwned(c, destroyed);
    // A component destroyed before its start never starts.
    if (destroyed) c.startQueued_ = false;
}

void EngineCore::SetScenePath(int index, std::string path) {
    scenePaths_[index] = std::move(path);
}

std::string EngineCore::ScenePath(int index) const {
    auto it = scenePaths_.find(index);
    if (it == scenePaths_.end()) return {};
    std::filesystem::path p(it->second);
    // A relative path is taken from scenesDir_, so number 1 means mainmenu.json in that folder
    // unless SetScenePath changed it; an absolute path is used as it is.
    return p.is_absolute() ? p.string() : (std::filesystem::path(scenesDir_) / p).string();
}

void EngineCore::UnloadScenes() {
    // Roots marked to survive without going through DontDestroyOnLoad survive too.
    for (auto& sc : scenes_)
        for (GameObject* r : sc->Roots())
            if (r->dontDestroyOnLoad()) sc->MoveRootTo(r, *persistent_);
    // All scenes are announced before the first is unloaded, so their objects can still be reached
    // during these calls.
    for (auto& sc : scenes_) SceneUnloading(*sc);
    // Unload in order; hooks may still reach the engine while the scenes go.
    while (!scenes_.empty()) {
        auto sc = std::move(scenes_.back());
        scenes_.pop_back();
        sc->Unload();
    }
}

void EngineCore::ActivateLoaded(std::unique_ptr<Scene> scene) {
    HookScope hooks(*this);
    UnloadScenes();
    scenes_.push_back(std::move(scene));
    Scene& sc = *scenes_.back();
    // Announced when the scene is already in scenes_ but not yet activated, so the receiver can
    // prepare before Activate.
    SceneActivated(sc);
    sc.Activate();
}

// True means that the file was built, not that the scene is active: inside a hook the swap is
// still to come, and a later request can replace it.
bool EngineCore::LoadSceneFile(const std::string& path, int index, Error* error) {
    auto scene = std::make_unique<Scene>(*this, std::filesystem::path(path).stem().string(), index);
    if (const Error e = BuildScene(*this, *scene, path); e.failed()) {
        log.Error("scene load failed: " + e.text());
        if (error) *error = e;
        // A partly built scene is unloaded here and never enters scenes_.
        scene->Unload();
        return false;
    }
    // The latest request wins, as if each had replaced the one before.
    if (hookDepth_ > 0) {
        pendingSwap_ = std::move(scene);
        return true;
    }
    pendingSwap_.reset();
    ActivateLoaded(std::move(scene));
    return true;
}

bool EngineCore::LoadScene(int index, Error* error) {
    const std::string path = ScenePath(index);
    if (path.empty()) {
        const Error err("no scene number " + std::to_string(index));
        log.Error("scene load failed: " + err.text());
        if (error) *error = err;
        return false;
    }
    return LoadSceneFile(path, index, error);
}

std::shared_ptr<AsyncOperation> EngineCore::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneIndex = index;
    auto pl = std::make_unique<PendingLoad>();
    pl->op = op;
    pl->path = ScenePath(index);
    if (pl->path.empty()) {
        log.Error("scene load failed: no scene number " + std::to_string(index));
        // Besides marking the operation as failed, a bad number halts the game; LoadScene only
        // logs and returns false.
        Halt("scene load failed: no scene number " + std::to_string(index));
        op->failed = true;
        op->isDone = true;
        return op;
    }
    loads_.push_back(std::move(pl));
    return op;
}

void EngineCore::AdvanceLoads() {
    // Each pending load moves one stage a frame: read and parse, build in slices, then wait for activation.
    constexpr size_t kObjectsPerFrame = 400;
    for (size_t i = 0; i < loads_.size();) {
        PendingLoad& pl = *loads_[i];
        if (pl.stage == 0) {
            pl.scene = std::make_unique<Scene>(*this, std::filesystem::path(pl.path).stem().string(),
                                               pl.op->sceneIndex);
            pl.build = std::make_unique<SceneBuild>(*this, *pl.scene, pl.path);
            pl.build->Parse();
            pl.stage = 1;
            pl.op->progress = 0.1f;
        } else if (pl.stage == 1) {
            // Limits the work of one call: a scene of 1000 objects takes three steps of at most
            // 400.
            pl.build->Step(kObjectsPerFrame);
            pl.op->progress = 0.1f + 0.8f * pl.build->progress();
            if (pl.build->done()) {
                if (const Error& e = pl.build->error(); e.failed()) {
                    log.Error("scene load failed: " + e.text());
                    Halt("scene load failed: " + e.text());
                    pl.scene->Unload();
                    pl.op->failed = true;
                    pl.op->isDone = true;
                    // The next load slides into slot i, so the loop continues without advancing
                    // the index.
                    loads_.erase(loads_.begin() + static_cast<long>(i));
                    continue;
                }
                pl.stage = 2;
                pl.op->progress = 0.9f;
            }
        } else if (pl.op->allowSceneActivation) {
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

Scene* EngineCore::activeScene() const {
    // The last scene in the list counts as the active one; the survivors' scene never does.
    return scenes_.empty() ? nullptr : scenes_.back().get();
}

std::vector<Scene*> EngineCore::scenes() const {
    std::vector<Scene*> out{persistent_.get()};
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

void EngineCore::DontDestroyOnLoad(GameObject& root) {
    GameObject* r = &root;
    while (r->parent()) r = r->parent();
    if (&r->scene() == persistent_.get()) return;
    // The mark goes on the topmost parent, because the whole tree moves with its root.
    r->MarkDontDestroyOnLoad();
    r->scene().MoveRootTo(r, *persistent_);
}

GameObject* EngineCore::FindObject(const std::string& ref, bool* ambiguous) const {
    if (ambiguous) *ambiguous = false;
    GameObject* found = nullptr;
    for (Scene* s : scenes()) {
        bool amb = false;
        GameObject* o = s->Find(ref, &amb);
        // The search goes on after a first match, since only a look at every scene can show that
        // the name is unique.
        if (amb || (o && found)) {
            if (ambiguous) *ambiguous = true;
            return nullptr;
        }
        if (o) found = o;
    }
    return found;
}

}  // namespace eng
