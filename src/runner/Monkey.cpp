// The runner's "monkey SEED FRAMES": a seeded random player on the gameplay scene, with ad-network and
// connectivity faults thrown in, checking the game's invariants after every frame.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/core/GameFreeze.h"
#include "game/core/PlayerPrefsHandler.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PlayerDamageHandler.h"
#include "game/player/GameplayCanvasHandler.h"
#include "game/player/InteractableDisplayType.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerItemHandler.h"
#include "game/ui/GameSettingsHandler.h"
#include "game/ui/InternetRequired.h"
#include "platform/adsdk/Ads.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/firstperson/CameraLook.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/firstperson/TouchStick.h"
#include "platform/input/KeyHold.h"
#include "platform/nav/NavMeshWorld.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/uikit/UI.h"
#include "runner/Play.h"
#include "runner/Verb.h"

namespace runner {

namespace {

constexpr int kGameplayScene = 2;
constexpr float kDt = 1.0f / 60.0f;

// Error lines the ad network is expected to cause once loads and shows are made to fail.
bool ExpectedError(const std::string& text) {
    static const char* const kAdErrors[] = {"failed to load an ad with error",
                                            "failed to open full screen content", "ad is not ready yet."};
    for (const char* e : kAdErrors)
        if (text.find(e) != std::string::npos) return true;
    return false;
}

bool IsUnder(const eng::GameObject* o, const eng::GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

class Monkey {
public:
    Monkey(Play& play, unsigned seed, bool trace)
        : play_(play), e_(play.engine), seed_(seed), rng_(seed), trace_(trace) {
        sink_ = e_.log.AddSink([this](const eng::LogLine& l) {
            if (l.level == eng::LogLevel::Error && !ExpectedError(l.text) && unexpected_.empty())
                unexpected_ = l.text;
        });
    }
    ~Monkey() { e_.log.RemoveSink(sink_); }

    /// Runs up to `frames` frames; returns the first broken invariant, empty when none broke.
    std::string Run(long frames) {
        e_.rng.seed(seed_);
        releaseAt_ = 600 + Roll(9000);
        for (frame_ = 0; frame_ < frames; ++frame_) {
            if (e_.quitRequested()) return "the game quit";
            RestoreFaults();
            KeepInGameplay();
            if (InGameplay()) Act();
            const bool devKey = std::find(release_.begin(), release_.end(), eng::Key::H) != release_.end();
            const float before = e_.time.timeScale;
            e_.Frame(kDt);
            // The developer's H key stops and starts game time over whatever holds it; its say lasts until
            // the time scale is again what the holds make it.
            if (devKey && e_.time.timeScale != before) devTime_ = true;
            if (e_.time.timeScale == (GameFreeze::Of(e_).HeldByAnyone() ? 0.0f : 1.0f)) devTime_ = false;
            for (eng::Key k : release_) e_.input.QueueKeyUp(k);
            release_.clear();
            if (std::string broken = Check(); !broken.empty()) return broken;
        }
        return {};
    }

    std::string Summary() const {
        return "monkey seed " + std::to_string(seed_) + ": " + std::to_string(frame_) + " frames, " +
               std::to_string(actions_) + " actions, " + std::to_string(presses_) + " button presses, " +
               std::to_string(walks_) + " walks (" + std::to_string(arrivals_) + " arrived), " +
               std::to_string(picks_) + " pick-ups, " + std::to_string(hides_) + " hides, " +
               std::to_string(faults_) + " faults, " + std::to_string(releases_) + " killer releases, " +
               std::to_string(reloads_) + " gameplay loads";
    }
    long frame() const { return frame_; }

private:
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        for (eng::Scene* s : e_.scenes())
            for (eng::GameObject* o : s->Objects())
                for (T* c : o->GetComponents<T>()) out.push_back(c);
        return out;
    }
    eng::Scene* Active() const { return e_.activeScene(); }
    bool InGameplay() const {
        return Active() && Active()->buildIndex() == kGameplayScene && !e_.sceneSwapPending();
    }
    int Roll(int n) { return eng::UniformInt(rng_, 0, n - 1); }
    float Uniform(float a, float b) { return eng::UniformFloat(rng_, a, b); }
    bool Chance(float p) { return Uniform(0, 1) < p; }

    // A finished play (death, the exit, the menu) starts over with a fresh gameplay scene.
    void KeepInGameplay() {
        if (InGameplay()) {
            outside_ = 0;
            return;
        }
        // The loading scene leads to the menu by itself; the menu's start button is what a player presses.
        const bool menu = Active() && Active()->buildIndex() == 1;
        if (++outside_ < (menu ? 60 : 1200) && Active()) return;
        outside_ = 0;
        eng::Error err;
        // Each play picks its own settings, as the menu would store them.
        const int difficulty = Roll(4);
        e_.prefs.SetInt(PlayerPrefsHandler::PKE_PlAYSET_LASTDIFF, difficulty);
        e_.prefs.SetInt(PlayerPrefsHandler::PKE_PLAYSET_TIPS, Roll(2));
        Trace("scene 2 at difficulty " + std::to_string(difficulty));
        if (e_.LoadScene(kGameplayScene, &err)) ++reloads_;
        released_ = false;
        releaseAt_ = frame_ + 600 + Roll(9000);
    }

    void PressKey(eng::Key k) {
        Trace("key " + eng::KeyName(k));
        e_.input.QueueKeyDown(k);
        release_.push_back(k);
    }

    // The fireplace's cinematic lets the killer out; a random player seldom gets that far, so the hunt
    // starts in about half the plays through the same two calls the cinematic makes.
    void MaybeReleaseKiller() {
        if (released_ || frame_ < releaseAt_) return;
        released_ = true;
        if (releaseAt_ % 2) return;
        eng::GameObject* o = Active()->Find("Systems/GameManager");
        auto* gm = o ? o->GetComponent<GameManager>() : nullptr;
        if (!gm || gm->KillerRelease || !gm->gameStarted) return;
        Trace("release the killer");
        eng::Engine::HookScope scope(e_);
        gm->ReleaseKiller();
        gm->ActivateKiller();
        ++releases_;
    }

    void Act() {
        MaybeReleaseKiller();
        if (walk_.active) {
            StepWalk();
            if (!Chance(0.01f)) return;  // faults and stray presses happen on the way too
        } else if (!Chance(0.08f)) {
            return;
        }
        ++actions_;
        const int pick = Roll(100);
        if (pick < 22)
            AimAtRandom(true);
        else if (pick < 30)
            AimAtRandom(false);
        else if (pick < 45)
            PressKey(eng::Key::E);
        else if (pick < 58)
            PressVisibleButton();
        else if (pick < 66)
            StartWalk();
        else if (pick < 72)
            Hold();
        else if (pick < 76)
            Look();
        else if (pick < 80)
            PressKey(eng::Key::G);
        else if (pick < 84)
            PressKey(eng::Key::Escape);
        else if (pick < 87)
            PressKey(eng::Key::F1);
        else if (pick < 89)
            PressKey(eng::Key::H);
        else if (pick < 90)
            PressKey(eng::Key::R);
        else
            Fault();
    }

    std::vector<eng::GameObject*> Targets(bool interactableOnly) const {
        std::vector<eng::GameObject*> out;
        for (eng::GameObject* o : Active()->Objects()) {
            if (!o->activeInHierarchy()) continue;
            if (interactableOnly ? o->layer() == PlayerHandler::kInteractableLayer
                                 : o->GetComponent<eng::Collider>() != nullptr)
                out.push_back(o);
        }
        return out;
    }

    void AimAtRandom(bool interactableOnly) {
        auto targets = Targets(interactableOnly);
        if (targets.empty()) return;
        // Looking is usually followed by using.
        AimAt(targets[Roll(static_cast<int>(targets.size()))], 0.6f);
    }

    void PressVisibleButton() {
        std::vector<eng::GameObject*> usable;
        for (eng::GameObject* o : Active()->Objects()) {
            if (!o->activeInHierarchy() || !o->GetComponent<eng::UIRect>()) continue;
            auto* b = o->GetComponent<eng::Button>();
            auto* t = o->GetComponent<eng::Toggle>();
            auto* s = o->GetComponent<eng::Slider>();
            const bool on = (b && b->interactable) || (t && t->interactable) || (s && s->interactable);
            if (!on || !eng::UISystem::Reachable(*o)) continue;
            // Leaving for the menu ends the play; let most plays run longer than one pause.
            if (o->name.find("MainMenu") != std::string::npos && !Chance(0.15f)) continue;
            usable.push_back(o);
        }
        if (usable.empty()) return;
        eng::GameObject* o = usable[Roll(static_cast<int>(usable.size()))];
        Trace("click " + o->Path());
        e_.input.QueuePress(o->GetComponent<eng::UIRect>()->ScreenRect().Center());
        ++presses_;
    }

    struct Player {
        eng::GameObject* object = nullptr;
        eng::CharacterController* body = nullptr;
        eng::FirstPersonController* controller = nullptr;
        PlayerHandler* handler = nullptr;
        PlayerItemHandler* items = nullptr;
        // The player walks only while it has control and is not in a hiding spot.
        bool free() const {
            return body && controller && handler && body->enabled() && controller->enabled() &&
                   !handler->isHiding;
        }
    };
    Player FindPlayer() const {
        Player p;
        p.object = Active() ? Active()->Find("Player") : nullptr;
        if (!p.object) return p;
        p.body = p.object->GetComponent<eng::CharacterController>();
        p.controller = p.object->GetComponent<eng::FirstPersonController>();
        p.handler = p.object->GetComponent<PlayerHandler>();
        p.items = p.object->GetComponent<PlayerItemHandler>();
        return p;
    }

    // The object a carried item is meant for, when the scene says so.
    static bool Wants(const eng::GameObject& o, const std::string& itemPath) {
        for (auto& c : o.components()) {
            if (!c->described()) continue;
            for (const char* name : {"requiredPickableObject", "requiredKey"})
                if (const eng::FieldDesc* f = c->type().FindField(name)) {
                    const eng::json v = f->write(c->type().cast(c.get()));
                    if (v.is_string() && v.get<std::string>() == itemPath) return true;
                }
        }
        return false;
    }

    // Picks somewhere to go: often the object the carried item is for, or an item to pick up.
    eng::GameObject* Destination(const Player& p) {
        auto all = Targets(true);
        if (all.empty()) return nullptr;
        std::vector<eng::GameObject*> wanted;
        eng::GameObject* item = p.items ? p.items->ItemInHand.get() : nullptr;
        for (eng::GameObject* o : all)
            if (item ? Wants(*o, item->Path()) : o->GetComponent<PickableObjects>() != nullptr)
                wanted.push_back(o);
        auto& from = !wanted.empty() && Chance(0.6f) ? wanted : all;
        return from[Roll(static_cast<int>(from.size()))];
    }

    // Walks the player along the navigation path to an interactable, through the character controller, so
    // closed doors and walls stop it as they stop a player; at the end it looks at the object and uses it.
    void StartWalk() {
        Player p = FindPlayer();
        auto* nav = e_.Get<eng::NavMeshWorld>();
        if (!p.free() || !nav) return;
        eng::GameObject* target = Destination(p);
        if (!target) return;
        eng::NavMeshHit from, to;
        if (!nav->SamplePosition(p.object->transform.position(), 2.5f, from) ||
            !nav->SamplePosition(target->transform.position(), 2.0f, to))
            return;
        walk_ = Walk{};
        if (!nav->FindPath(from.position, to.position, walk_.path) || walk_.path.corners.empty()) return;
        walk_.target = target;
        walk_.active = true;
        walk_.best = 1e9f;
        Trace("walk to " + target->Path());
        ++walks_;
    }

    static float Flat(eng::Vec3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }

    // One frame of walking; false once the walk is over.
    void StepWalk() {
        Player p = FindPlayer();
        eng::GameObject* target = walk_.target.get();
        if (!p.free() || !target || !target->activeInHierarchy()) {
            walk_.active = false;
            return;
        }
        const auto& corners = walk_.path.corners;
        const eng::Vec3 pos = p.object->transform.position();
        while (walk_.corner < corners.size() && Flat(corners[walk_.corner] - pos) < 0.15f) ++walk_.corner;
        const float left = Flat(corners.back() - pos);
        if (walk_.corner >= corners.size() || left < 0.3f) {
            walk_.active = false;
            ++arrivals_;
            if (target->GetComponent<PickableObjects>()) ++picks_;
            if (auto* d = target->GetComponent<InteractableDisplayType>();
                d && d->interactableDisplayType == InteractableDisplayType::displayType::Hide)
                ++hides_;
            AimAt(target, 0.9f);
            return;
        }
        // A walk that stops getting closer ran into something (a locked door, a crate).
        if (left < walk_.best - 0.05f) {
            walk_.best = left;
            walk_.stuck = 0;
        } else if (++walk_.stuck > 45) {
            Trace("walk blocked");
            walk_.active = false;
            return;
        }
        eng::Vec3 d = corners[walk_.corner] - pos;
        d.y = 0;
        const float len = Flat(d);
        const float step = std::min(len, p.controller->runSpeed * kDt);
        p.body->Move(d / len * step);
        // Face the way ahead, as a walking player does.
        p.object->transform.SetRotation(eng::EulerToQuat({0, glm::degrees(std::atan2(d.x, d.z)), 0}));
    }

    // Turns the main camera and its body to look at an object, as the runner's "aim" does.
    void AimAt(eng::GameObject* target, float useChance) {
        eng::Camera* cam = eng::Camera::Main(e_);
        if (!cam) return;
        eng::GameObject& camObj = cam->gameObject();
        eng::GameObject* body = &camObj;
        while (body->parent()) body = body->parent();
        const eng::Vec3 d = target->transform.position() - camObj.transform.position();
        const float len = glm::length(d);
        if (len < 1e-5f) return;
        Trace("aim " + target->Path());
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const float pitch = glm::degrees(-std::asin(d.y / len));
        if (body != &camObj) body->transform.SetRotation(eng::EulerToQuat({0, yaw, 0}));
        camObj.transform.SetRotation(eng::EulerToQuat({pitch, yaw, 0}));
        if (Chance(useChance)) PressKey(eng::Key::E);
    }

    void Hold() {
        static const eng::Key kMove[] = {eng::Key::W,         eng::Key::A,  eng::Key::S,   eng::Key::D,
                                         eng::Key::LeftShift, eng::Key::Up, eng::Key::Left};
        const eng::Key k = kMove[Roll(7)];
        const float seconds = Uniform(0.1f, 2.0f);
        Trace("hold " + eng::KeyName(k) + " " + std::to_string(seconds));
        if (auto* hold = e_.Get<eng::KeyHold>()) hold->Hold(k, seconds);
    }

    void Look() {
        Trace("look");
        e_.input.QueueAxisDelta("Mouse X", Uniform(-40, 40));
        e_.input.QueueAxisDelta("Mouse Y", Uniform(-20, 20));
    }

    // Faults go through the runner's own commands, so a run can be replayed by hand with them. A lost route
    // or a trip to the background comes back after a while, as it does on a phone.
    void Fault() {
        static const std::vector<std::vector<std::string>> kFaults = {
            {"ads", "fill", "0"},        {"ads", "fill", "0.5"},     {"ads", "fill", "1"},
            {"ads", "latency", "0"},     {"ads", "latency", "3"},    {"ads", "fail-load", "on"},
            {"ads", "fail-load", "off"}, {"ads", "fail-show", "on"}, {"ads", "fail-show", "off"},
            {"ads", "watch", "skip"},    {"ads", "watch", "full"},   {"net", "off"},
            {"net", "carrier"},          {"app", "background"}};
        const auto& f = kFaults[Roll(static_cast<int>(kFaults.size()))];
        Command(f);
        if (f[0] == "net" && f[1] == "off") restore_.push_back({frame_ + Roll(900) + 30, {"net", "local"}});
        if (f[0] == "app") restore_.push_back({frame_ + Roll(300) + 10, {"app", "foreground"}});
        ++faults_;
    }

    void Command(const std::vector<std::string>& words) {
        Trace(words[0] + " " + words[1] + (words.size() > 2 ? " " + words[2] : ""));
        const VerbTable& verbs = Verbs();
        if (auto it = verbs.find(words[0]); it != verbs.end())
            it->second.run(play_, Args(std::vector<std::string>(words.begin() + 1, words.end())));
    }

    void RestoreFaults() {
        std::erase_if(restore_, [&](const Restore& r) {
            if (r.frame > frame_) return false;
            Command(r.words);
            return true;
        });
    }

    void Trace(const std::string& what) const {
        if (trace_) std::fprintf(stderr, "monkey f=%ld %s\n", frame_, what.c_str());
    }

    std::string Check() {
        if (!unexpected_.empty()) return "error line \"" + unexpected_ + "\"";
        const float ts = e_.time.timeScale;
        if (ts != 0.0f && ts != 1.0f) return "time scale " + std::to_string(ts);
        for (eng::Panel* p : All<eng::Panel>())
            if (!(p->alpha >= 0.0f && p->alpha <= 1.0f))
                return "panel '" + p->gameObject().Path() + "' alpha " + std::to_string(p->alpha);
        for (PlayerItemHandler* h : All<PlayerItemHandler>()) {
            eng::GameObject* item = h->ItemInHand.get();
            if (h->isItemInHand != (item != nullptr))
                return std::string("isItemInHand is ") + (h->isItemInHand ? "true" : "false") + " with " +
                       (item ? "'" + item->name + "'" : std::string("no item")) + " in hand";
            eng::GameObject* hand = h->PlayerInventoryParent.get();
            if (!hand) continue;
            int carried = 0;
            for (PickableObjects* p : All<PickableObjects>())
                if (IsUnder(&p->gameObject(), hand)) {
                    ++carried;
                    if (&p->gameObject() != item)
                        return "'" + p->gameObject().name + "' sits in the hand unheld";
                }
            if (carried > 1) return std::to_string(carried) + " items in hand";
        }
        if (std::string stuck = HudCheck(); !stuck.empty()) return stuck;
        // The view ray keeps plain pointers; they must never outlive what they point at.
        std::set<const void*> live;
        for (eng::Scene* s : e_.scenes())
            for (eng::GameObject* o : s->Objects()) {
                live.insert(o);
                for (auto& c : o->components()) live.insert(c.get());
            }
        for (PlayerHandler* h : All<PlayerHandler>()) {
            const eng::RaycastHit& hit = h->hit;
            if ((hit.gameObject && !live.count(hit.gameObject)) ||
                (hit.collider && !live.count(hit.collider)) || (hit.rigidbody && !live.count(hit.rigidbody)))
                return "the view ray holds a destroyed object";
        }
        return {};
    }

    // The control is what a finger at its centre would press.
    bool OnTop(eng::GameObject& o) const {
        auto* r = o.GetComponent<eng::UIRect>();
        auto* ui = e_.Get<eng::UISystem>();
        return r && ui && eng::UISystem::Reachable(o) && ui->HitTest(r->ScreenRect().Center()) == &o;
    }

    // Whenever no full-screen ad and no panel is up in a play, the player can play: the HUD is shown with
    // the stick (and the use button, when it is up) on top, and game time runs. Outside that are the
    // opening fade, the states without a HUD (the fireplace cinematic, which has a panel of its own, the
    // death scene from the fatal hit, and the way out once the exit door has opened), and the developer's
    // time key. What covers the whole screen (a full-screen ad, the gate's blocker) holds the game frozen.
    std::string HudCheck() const {
        if (!InGameplay() || devTime_) return {};
        const bool running = e_.time.timeScale != 0.0f;
        if (auto* sdk = e_.Get<eng::ads::AdsSdk>(); sdk && sdk->showing())
            return running ? "game time runs under a full-screen ad" : std::string();
        for (InternetRequired* gate : All<InternetRequired>())
            if (gate->blocked() || (gate->ScreenBlock && gate->ScreenBlock->activeInHierarchy()))
                return running ? "game time runs under the connectivity blocker" : std::string();
        GameManager* gm = nullptr;
        for (GameManager* g : All<GameManager>()) gm = g;
        if (!gm || !gm->gameStarted) return {};
        if (gm->endingEnemyObject && gm->endingEnemyObject->activeSelf()) return {};
        for (PlayerDamageHandler* d : All<PlayerDamageHandler>())
            if (d->FakeKillerObject && d->FakeKillerObject->activeSelf()) return {};
        GameSettingsHandler* panels = nullptr;
        for (GameSettingsHandler* p : All<GameSettingsHandler>()) panels = p;
        if (!panels || !panels->Gameplay) return {};
        // A group that takes no presses (the tip line) is not a panel over the play.
        for (eng::Panel* p : All<eng::Panel>())
            if (p != panels->Gameplay.get() && p->alpha != 0.0f && p->blocksInput) return {};
        const eng::Panel& hud = *panels->Gameplay;
        const std::string when = " with no ad and no panel up";
        if (hud.alpha != 1.0f || !hud.blocksInput) return "the HUD is hidden" + when;
        if (e_.time.timeScale != 1.0f) return "game time is frozen" + when;
        for (eng::TouchStick* stick : All<eng::TouchStick>())
            if (!OnTop(stick->gameObject()))
                return "the stick '" + stick->gameObject().Path() + "' is off" + when;
        for (GameplayCanvasHandler* c : All<GameplayCanvasHandler>())
            if (eng::GameObject* use = c->interactButton.get();
                use && use->activeInHierarchy() && !OnTop(*use))
                return "the use button is covered" + when;
        return {};
    }

    Play& play_;
    eng::Engine& e_;
    unsigned seed_;
    std::mt19937 rng_;
    int sink_ = -1;
    std::string unexpected_;
    std::vector<eng::Key> release_;
    long frame_ = 0;
    int outside_ = 0;
    struct Restore {
        long frame;
        std::vector<std::string> words;
    };
    std::vector<Restore> restore_;
    struct Walk {
        bool active = false;
        eng::Ref<eng::GameObject> target;
        eng::NavPath path;
        size_t corner = 0;
        float best = 0;
        int stuck = 0;
    } walk_;
    bool trace_ = false;
    bool devTime_ = false;
    bool released_ = false;
    long releaseAt_ = 0;
    long actions_ = 0, presses_ = 0, walks_ = 0, arrivals_ = 0, picks_ = 0, hides_ = 0, faults_ = 0,
         releases_ = 0, reloads_ = 0;
};

// A day of frames at 60 a second, as long as a wait may be.
constexpr long long kMaxMonkeyFrames = 86400LL * 60;

bool CheckMonkey(const Args& a, std::string& why) {
    if (a.size() != 2 && !(a.size() == 3 && a[2] == "trace")) return false;
    if (!a.Integer(0, 0, UINT32_MAX))
        why = "bad seed '" + a[0] + "'";
    else if (!a.Integer(1, 0, kMaxMonkeyFrames))
        why = "bad frame count '" + a[1] + "' (0 to " + std::to_string(kMaxMonkeyFrames) + ")";
    return why.empty();
}

Result RunMonkey(Play& p, const Args& a) {
    Monkey monkey(p, static_cast<unsigned>(*a.Integer(0, 0, UINT32_MAX)), a.size() == 3);
    const std::string broken = monkey.Run(static_cast<long>(*a.Integer(1, 0, kMaxMonkeyFrames)));
    std::fprintf(stderr, "%s\n", monkey.Summary().c_str());
    if (broken.empty()) return Result::Ok();
    const std::string message =
        "monkey seed " + a[0] + " failed at frame " + std::to_string(monkey.frame()) + ": " + broken;
    std::fprintf(
        stderr,
        "%s\nreplay: a script of the line \"monkey %s %ld trace\" played with house-escape --headless "
        "--scene 2 --fresh-prefs --prefs FILE --script SCRIPT\n",
        message.c_str(), a[0].c_str(), monkey.frame() + 1);
    return Result::Failed(message);
}

}  // namespace

void AddMonkeyVerbs(VerbTable& verbs) {
    verbs["monkey"] = {"monkey SEED FRAMES [trace]", CheckMonkey, RunMonkey, false};
}

}  // namespace runner
