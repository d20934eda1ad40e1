// The runner's "sim-play SEED easy|normal|hard ROUTE": a seeded simulated player that plays the way out
// from launch with a player's inputs only (the runner's own key, tap, click and look verbs, and held keys),
// following a route of tools/routes, and that hides or breaks the killer's line of sight when it is hunted.
// It reads the game's state only where a player's eyes and ears would tell the same: where the killer is,
// whether it hunts, what the view ray targets, the hides left. The difficulty curve in the README is made
// from many of these plays (tools/difficulty_curve.py).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/core/UIText.h"
#include "game/gameplay/GameManager.h"
#include "game/interactables/HidingSpot.h"
#include "game/player/PlayerHandler.h"
#include "game/ui/PlaySettingsHandler.h"
#include "platform/adsdk/Ads.h"
#include "platform/ai/KillerAgent.h"
#include "platform/ai/PlayerHealth.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/input/KeyHold.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/uikit/UI.h"
#include "runner/Play.h"
#include "runner/Runner.h"
#include "runner/Verb.h"

namespace runner {

namespace {

constexpr const char* kLevels[] = {"easy", "normal", "hard"};  // levels 1 to 3 of the play settings
constexpr float kPlaySeconds = 900;                            // of game play before a timeout
constexpr float kArrive = 0.15f;                               // metres from a walk's end
constexpr float kCorner = 0.35f;                               // metres from a path's corner
constexpr float kLookTolerance = 0.35f;                        // degrees, when aiming at a target
constexpr float kHeadingTolerance = 2.5f;
constexpr float kLastStretch = 6.0f;  // metres of the route left that are finished rather than fled //
                                      // degrees, when setting off on a leg

float Flat(eng::Vec3 d) {
    return std::sqrt(d.x * d.x + d.z * d.z);
}
float Wrap180(float a) {
    return std::fmod(std::fmod(a + 180.0f, 360.0f) + 360.0f, 360.0f) - 180.0f;
}
float HeadingTo(eng::Vec3 from, eng::Vec3 to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

// One step of a route: a walk, a look at a target, or a script line played as it is.
struct RouteStep {
    enum class Kind { Walk, Aim, Line } kind = Kind::Line;
    std::string where;  // FILE:LINE
    eng::Vec3 point{0.0f};
    std::string object;    // an aim at an object rather than at a point
    std::string expected;  // what the view ray must then target; empty: anything
    ScriptLine line;
    bool skip = false;  // the route's own hide: the policy hides instead
};

std::optional<eng::Vec3> ReadPoint(const std::string& word, int count) {
    std::vector<float> v;
    std::stringstream in(word);
    for (std::string part; std::getline(in, part, ',');) {
        const auto n = ReadNumber(part);
        if (!n) return std::nullopt;
        v.push_back(*n);
    }
    if (static_cast<int>(v.size()) != count) return std::nullopt;
    return count == 2 ? eng::Vec3(v[0], 0, v[1]) : eng::Vec3(v[0], v[1], v[2]);
}

// Reads a route as tools/route.py does: script lines, "@walk X,Z", "@aim OBJECT|X,Y,Z [NAME]" and
// "@include FILE" (relative to the route).
bool ReadRoute(const std::string& path, std::vector<RouteStep>& out, std::string& error, int depth = 0) {
    std::ifstream in(path);
    if (!in || depth > 8) {
        error = path + ": cannot read the route";
        return false;
    }
    const std::string base = path.find('/') == std::string::npos ? "" : path.substr(0, path.rfind('/') + 1);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        RouteStep step;
        step.where = path + ":" + std::to_string(number);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty() || w[0][0] == '#') continue;
        auto bad = [&](const std::string& why) {
            error = step.where + ": " + why;
            return false;
        };
        if (w[0] == "@include") {
            if (w.size() != 2) return bad("usage: @include FILE");
            if (!ReadRoute(base + w[1], out, error, depth + 1)) return false;
            continue;
        }
        if (w[0] == "@walk") {
            const auto p = w.size() == 2 ? ReadPoint(w[1], 2) : std::nullopt;
            if (!p) return bad("usage: @walk X,Z");
            step.kind = RouteStep::Kind::Walk;
            step.point = *p;
        } else if (w[0] == "@aim") {
            if (w.size() < 2 || w.size() > 3) return bad("usage: @aim OBJECT|X,Y,Z [NAME]");
            step.kind = RouteStep::Kind::Aim;
            if (const auto p = ReadPoint(w[1], 3)) {
                step.point = *p;
            } else {
                step.object = w[1];
                step.expected = w[1];
            }
            if (w.size() == 3) step.expected = w[2];
        } else {
            std::vector<ScriptLine> lines;
            if (const eng::Error e = ParseScript(raw, path, lines); e.failed()) {
                error = step.where + ": " + e.what();
                return false;
            }
            if (lines.empty()) continue;
            step.line = lines[0];
            step.line.number = number;
        }
        out.push_back(std::move(step));
    }
    return true;
}

enum class Status { Done, Interrupted, Failed, Over };

class SimPlayer {
public:
    SimPlayer(Play& play, unsigned seed, int level, bool trace)
        : play_(play),
          e_(play.engine),
          seed_(seed),
          level_(level),
          rng_(seed * 2654435761u + 97u),
          trace_(trace) {
        nerve_ = Uniform(7.0f, 12.0f);
        wary_ = Uniform(6.0f, 10.0f);
        bold_ = Uniform(5.0f, 8.0f);
        sink_ = e_.log.AddSink([this](const eng::LogLine& l) {
            if (!outcome_.empty()) return;
            if (l.text.rfind("Player killed", 0) == 0) {
                outcome_ = "killed";
            } else if (l.text.rfind("Game over after EndingKiller", 0) == 0) {
                outcome_ = "escaped";
            } else if (l.text.rfind("Player hurt", 0) == 0) {
                ++hits_;
            }
        });
    }
    ~SimPlayer() { e_.log.RemoveSink(sink_); }

    /// Plays the route to an ending; returns the summary line. `lost()` tells a play the simulated player
    /// could not follow.
    std::string Run(std::vector<RouteStep> route) {
        Command({"seed", std::to_string(seed_)});
        MarkHides(route);
        for (size_t i = 0; i < route.size() && !Over(); ++i) {
            const RouteStep& s = route[i];
            if (s.skip) continue;
            const Status st = Follow(route, i);
            if (st == Status::Failed) {
                if (lost_.empty()) lost_ = s.where + ": " + why_;
                break;
            }
        }
        // The route's last line may leave the ending still playing.
        for (int k = 0; k < 60 * 20 && outcome_.empty() && lost_.empty() && Step(); ++k) {
        }
        if (outcome_.empty() && lost_.empty()) lost_ = "the route ended without an ending";
        const float played = gameplayFrom_ < 0 ? 0.0f : static_cast<float>(frame_ - gameplayFrom_) * play_.dt;
        std::string what = lost_.empty() ? outcome_ : "lost (" + lost_ + ")";
        return fmt::format(
            "sim seed {} {}: {} after {:.1f} s of play; hunted {} times, hid {} times, fled {} times, hit {} "
            "times{}",
            seed_, kLevels[level_ - 1], what, played, hunts_, hides_, flights_, hits_,
            outcome_ == "killed" ? ", killed " + deathWhile_ : std::string());
    }
    bool lost() const { return !lost_.empty(); }

private:
    // ---- the game as a player perceives it

    eng::Scene* Active() const { return e_.activeScene(); }
    template <class T>
    T* Find() const {
        if (!Active()) return nullptr;
        for (eng::GameObject* o : Active()->Objects())
            if (T* c = o->GetComponent<T>(); c && o->activeInHierarchy()) return c;
        return nullptr;
    }
    GameManager* Manager() const { return Find<GameManager>(); }
    bool Playing() const {
        GameManager* gm = Manager();
        return gm && gm->gameStarted && !e_.sceneSwapPending();
    }
    eng::GameObject* Body() const {
        GameManager* gm = Manager();
        return gm ? gm->playerObject.get() : nullptr;
    }
    PlayerHandler* Handler() const {
        eng::GameObject* b = Body();
        return b ? b->GetComponent<PlayerHandler>() : nullptr;
    }
    eng::KillerAgent* Killer() const {
        GameManager* gm = Manager();
        eng::GameObject* k = gm && gm->KillerRelease ? gm->enemyObject.get() : nullptr;
        return k && k->activeInHierarchy() ? k->GetComponent<eng::KillerAgent>() : nullptr;
    }
    eng::Vec3 Feet() const { return Body() ? Body()->transform.position() : eng::Vec3(0.0f); }
    eng::GameObject* Eye() const {
        eng::Camera* cam = eng::Camera::Main(e_);
        return cam ? &cam->gameObject() : nullptr;
    }
    float Yaw() const {
        const eng::Vec3 f = Body() ? Body()->transform.forward() : eng::Vec3(0, 0, 1);
        return glm::degrees(std::atan2(f.x, f.z));
    }
    float Pitch() const {
        eng::GameObject* eye = Eye();
        const eng::Vec3 f = eye ? eye->transform.forward() : eng::Vec3(0, 0, 1);
        return glm::degrees(-std::asin(std::clamp(f.y, -1.0f, 1.0f)));
    }
    bool Hiding() const {
        PlayerHandler* h = Handler();
        return h && h->isHiding;
    }
    std::string Targeted() const {
        PlayerHandler* h = Handler();
        eng::Component* c = h ? h->interactableObject.component() : nullptr;
        return c ? c->gameObject().Path() : std::string();
    }
    // The chase music and the steps tell a player they are hunted.
    bool Hunted() const {
        eng::KillerAgent* k = Killer();
        return k && k->target() == Body() &&
               (k->state() == eng::KillerState::Alerted || k->state() == eng::KillerState::Chasing);
    }
    // The killer coming this way in sight within the seed's wariness, or its steps close by on the same
    // floor, tell a player to keep away even when it does not hunt.
    bool Near() {
        eng::KillerAgent* k = Killer();
        if (!k || Hiding() || std::abs(k->transform().position().y - Feet().y) > 1.5f) return false;
        const float d = KillerDistance();
        if (d < 3.5f) return true;
        eng::GameObject* eye = Eye();
        return d < wary_ && approach_ > 0.2f && eye &&
               ClearView(eye->transform.position(), k->transform().position() + eng::Vec3(0, 1.2f, 0));
    }
    float KillerDistance() const {
        eng::KillerAgent* k = Killer();
        return k ? Flat(k->transform().position() - Feet()) : std::numeric_limits<float>::infinity();
    }
    bool Over() const { return !outcome_.empty() || !lost_.empty(); }

    // ---- the seed's choices

    float Uniform(float a, float b) { return eng::UniformFloat(rng_, a, b); }

    // ---- frames and inputs

    bool Step() {
        if (e_.quitRequested()) {
            lost_ = "the game quit";
            return false;
        }
        play_.Frame();
        ++frame_;
        if (trace_ && frame_ % 20 == 0 && Killer())
            Trace(fmt::format("killer {:.1f} m, {}, me {:.1f},{:.1f}, near {} wary {:.1f} ignore {}",
                              KillerDistance(), static_cast<int>(Killer()->state()), Feet().x, Feet().z,
                              Near(), wary_, ignoreHunts_));
        if (gameplayFrom_ < 0 && Playing()) gameplayFrom_ = frame_;
        if (gameplayFrom_ >= 0 && static_cast<float>(frame_ - gameplayFrom_) * play_.dt > kPlaySeconds &&
            outcome_.empty())
            outcome_ = "timeout";
        // A reaction takes its time: the hunt is acted on once it has lasted the seed's reaction delay.
        // Whether the killer gains on a walking player, as a glance back tells.
        const float d = KillerDistance();
        const bool walking = Flat(Feet() - lastFeet_) > 1.0f * play_.dt;
        if (walking && std::isfinite(d) && std::isfinite(lastDistance_))
            closing_ += 0.03f * ((lastDistance_ - d) / play_.dt - closing_);
        lastDistance_ = d;
        lastFeet_ = Feet();
        // Whether it comes this way, whatever the player does.
        if (eng::KillerAgent* k = Killer()) {
            const eng::Vec3 at = k->transform().position(), to = Feet() - at;
            if (Flat(to) > 0.1f && haveKiller_)
                approach_ += 0.05f * (glm::dot(at - lastKiller_, to / Flat(to)) / play_.dt - approach_);
            lastKiller_ = at;
            haveKiller_ = true;
        }
        const bool hunted = Hunted();
        if (hunted && !wasHunted_) ++hunts_;
        wasHunted_ = hunted;
        // Held still (the fireplace's cinematic) there is nothing to do about it.
        if ((hunted || Near()) && !ignoreHunts_ && !(pressOn_ && d > 3.5f && closing_ < 0.1f) &&
            (Speed() > 0 || Hiding())) {
            if (huntSince_ < 0) {
                huntSince_ = frame_;
                reaction_ = Uniform(0.25f, 0.9f);
            }
        } else {
            huntSince_ = -1;
        }
        return !Over();
    }
    bool Threat() const {
        return huntSince_ >= 0 && static_cast<float>(frame_ - huntSince_) * play_.dt >= reaction_;
    }
    // Runs frames; Interrupted when a hunt is noticed and `watch` is set.
    Status Frames(long n, bool watch) {
        for (long k = 0; k < n; ++k) {
            if (!Step()) return Status::Over;
            if (watch && Threat()) return Status::Interrupted;
        }
        return Status::Done;
    }
    Status Seconds(float s, bool watch) { return Frames(std::lround(s / play_.dt), watch); }

    Result Command(const std::vector<std::string>& words) {
        std::string line;
        for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
        Trace(line);
        const auto it = Verbs().find(words[0]);
        return it->second.run(play_, Args(std::vector<std::string>(words.begin() + 1, words.end())));
    }

    // A control a player can press: shown, on top where a finger would go, and taking presses.
    bool Pressable(const std::string& name) {
        std::string why;
        eng::GameObject* o = FindObject(e_, name, why);
        auto* ui = e_.Get<eng::UISystem>();
        auto* r = o ? o->GetComponent<eng::UIRect>() : nullptr;
        auto* b = o ? o->GetComponent<eng::Button>() : nullptr;
        return r && ui && b && b->interactable && eng::UISystem::Reachable(*o) &&
               ui->HitTest(r->ScreenRect().Center()) == o;
    }
    // Waits for the control to be there (closing a full-screen ad in the way, as a player does), then
    // presses it.
    Status Press(const std::string& name) {
        for (int k = 0; k < 60 * 15; ++k) {
            if (auto* sdk = e_.Get<eng::ads::AdsSdk>(); sdk && sdk->showing()) {
                Command({"tap", std::to_string(e_.screen.width / 2), std::to_string(e_.screen.height / 2)});
            } else if (Pressable(name)) {
                Command({"click", name});
                return Frames(1, false) == Status::Over ? Status::Over : Status::Done;
            }
            if (!Step()) return Status::Over;
        }
        why_ = "'" + name + "' never came up to press";
        return Status::Failed;
    }

    // The play settings open on the stored level; the arrows step through the levels, the name between
    // them says which one is chosen.
    Status ChooseLevel() {
        for (int k = 0; k < 8; ++k) {
            auto* settings = Find<PlaySettingsHandler>();
            if (!settings || !settings->selectedDifficultyTXT) {
                if (!Step()) return Status::Over;
                continue;
            }
            // The levels run from left to right in the order of the list: Ghost, Easy, Normal, Hard.
            int shown = -1;
            const auto& names = settings->difficultyList;
            for (size_t n = 0; n < names.size(); ++n)
                if (settings->selectedDifficultyTXT->text ==
                    ui::Text(e_, "Difficulty_" + std::to_string(n), names[n]))
                    shown = static_cast<int>(n);
            if (shown == level_) return Status::Done;
            const Status st = Press(shown > level_ ? "DifficultyLeft" : "DifficultyRight");
            if (st != Status::Done) return st;
            if (Frames(2, false) == Status::Over) return Status::Over;
        }
        why_ = "the play settings never showed the level";
        return Status::Failed;
    }

    // Gameplay comes after the play settings' Start and the opening fade; Start is pressed again when the
    // play settings stay up.
    Status UntilPlaying() {
        for (int k = 0; k < 60 * 30; ++k) {
            if (Playing()) return Status::Done;
            if (k % 120 == 119 && Pressable("StartButton")) Command({"click", "StartButton"});
            if (!Step()) return Status::Over;
        }
        why_ = "the game never started";
        return Status::Failed;
    }

    // ---- looking

    float degreesPerPixel_ = 0.2f;  // learnt from each drag's effect

    // Drags on the look area until the view points within `tolerance` degrees of yaw and pitch.
    Status LookTo(float yaw, float pitch, float tolerance, bool watch) {
        for (int k = 0; k < 6; ++k) {
            const float dy = Wrap180(yaw - Yaw()), dp = pitch - Pitch();
            if (std::abs(dy) <= tolerance && std::abs(dp) <= tolerance) return Status::Done;
            const long px = std::lround(dy / degreesPerPixel_), py = std::lround(dp / degreesPerPixel_);
            if (px == 0 && py == 0) return Status::Done;
            const float before = Yaw();
            Command({"look", std::to_string(px), std::to_string(py)});
            if (const Status st = Frames(9, watch); st != Status::Done) return st;
            const float turned = Wrap180(Yaw() - before);
            if (std::abs(px) >= 20 && std::abs(turned) > 1.0f) {
                const float scale = turned / static_cast<float>(px);
                if (scale > 0.02f && scale < 2.0f) degreesPerPixel_ = scale;
            }
        }
        return std::abs(Wrap180(yaw - Yaw())) <= tolerance * 4 ? Status::Done : Status::Failed;
    }

    // Looks at a point (or an object) and checks what the view ray takes; a slight miss is tried again a
    // little off, as a player nudges the view until the target lights up.
    Status AimAt(eng::Vec3 point, const std::string& expected, bool watch) {
        eng::GameObject* eye = Eye();
        if (!eye) return Status::Failed;
        static const float kNudges[][2] = {{0, 0},     {0, 1.5f}, {0, -1.5f}, {1.5f, 0},
                                           {-1.5f, 0}, {0, 3},    {0, -3}};
        for (const auto& n : kNudges) {
            const eng::Vec3 d = point - eye->transform.position();
            const float yaw = glm::degrees(std::atan2(d.x, d.z)) + n[0];
            const float pitch = glm::degrees(-std::atan2(d.y, Flat(d))) + n[1];
            if (const Status st = LookTo(yaw, pitch, kLookTolerance, watch);
                st == Status::Interrupted || st == Status::Over)
                return st;
            if (expected.empty() || Targeted() == expected) return Status::Done;
        }
        why_ = fmt::format("looking at it from {:.2f},{:.2f},{:.2f} targets '{}', not '{}'", Feet().x,
                           Feet().y, Feet().z, Targeted(), expected);
        return Status::Failed;
    }

    // ---- walking

    float Speed() const {
        auto* c = Body() ? Body()->GetComponent<eng::FirstPersonController>() : nullptr;
        return c ? c->walkSpeed : 0.0f;
    }

    // Turns level towards `to` and holds W until there. `stop` may end the walk early (Interrupted).
    Status Leg(eng::Vec3 to, float arrive, const std::function<bool()>& stop) {
        auto* hold = e_.Get<eng::KeyHold>();
        if (!hold) return Status::Failed;
        float best = Flat(to - Feet());
        int stalled = 0, retries = 0;
        bool walking = false;
        auto release = [hold] { hold->Hold(eng::Key::W, 1e-4f); };
        for (int k = 0; k < 60 * 60; ++k) {
            const eng::Vec3 at = Feet();
            const float left = Flat(to - at);
            if (left <= arrive) break;
            const float off = Wrap180(HeadingTo(at, to) - Yaw());
            // Off the line far from the end, or past the end's side: turn again.
            if (!walking || (std::abs(off) > 12.0f && left > 0.6f) || std::abs(off) > 50.0f) {
                if (walking) {
                    release();
                    if (Frames(1, false) == Status::Over) return Status::Over;
                }
                if (LookTo(HeadingTo(Feet(), to), 0, kHeadingTolerance, false) == Status::Over)
                    return Status::Over;
                walking = true;
            }
            const float speed = Speed();
            // Held a little at a time, so the key comes up where the walk ends.
            if (speed > 0) hold->Hold(eng::Key::W, std::min(left / speed, 0.25f));
            if (!Step()) return Status::Over;
            if (stop && stop()) {
                release();
                return Status::Interrupted;
            }
            const float now = Flat(to - Feet());
            if (now < best - 0.02f || speed <= 0) {
                best = std::min(best, now);
                stalled = 0;
            } else if (++stalled > 30) {
                // Caught on a corner: turn square to the end again, a few times, before giving up.
                if (++retries > 3) {
                    release();
                    why_ = fmt::format("the walk to {:.2f},{:.2f} is blocked at {:.2f},{:.2f}", to.x, to.z,
                                       Feet().x, Feet().z);
                    return Status::Failed;
                }
                stalled = 0;
                walking = false;
                release();
            }
        }
        release();
        return Frames(1, false) == Status::Over ? Status::Over : Status::Done;
    }

    // ---- the ways the player knows

    // Every leg walked is a way the player can walk again, either way: the house as a player learns it.
    struct Way {
        size_t a, b;
    };
    std::vector<eng::Vec3> places_;
    std::vector<Way> ways_;

    size_t Place(eng::Vec3 p) {
        for (size_t i = 0; i < places_.size(); ++i)
            if (glm::distance(places_[i], p) < 0.3f) return i;
        places_.push_back(p);
        return places_.size() - 1;
    }
    void Learn(eng::Vec3 from, eng::Vec3 to) {
        if (glm::distance(from, to) < 0.3f) return;
        const size_t a = Place(from), b = Place(to);
        if (a == b) return;
        for (const Way& w : ways_)
            if ((w.a == a && w.b == b) || (w.a == b && w.b == a)) return;
        ways_.push_back({a, b});
    }

    // Whether a straight walk between two points on one floor is free for the player's body, above what
    // a step climbs.
    bool Free(eng::Vec3 from, eng::Vec3 to) {
        if (std::abs(from.y - to.y) > 0.4f) return false;
        auto* physics = e_.Get<eng::PhysicsWorld>();
        auto* body = Body() ? Body()->GetComponent<eng::CharacterController>() : nullptr;
        if (!physics || !body) return false;
        const float length = Flat(to - from);
        const int n = std::max(1, static_cast<int>(std::ceil(length / 0.15f)));
        for (int i = 0; i <= n; ++i) {
            const eng::Vec3 p = glm::mix(from, to, static_cast<float>(i) / static_cast<float>(n));
            if (physics->CheckCapsule(p + eng::Vec3(0, 1.0f, 0), body->radius, 1.3f, eng::LayerMask{}, body))
                return false;
        }
        return true;
    }

    // The shortest way along known legs (entered and left by free straight walks), or none.
    // Where a straight walk from `p` meets a known way: the nearest points of the nearest few ways.
    struct Entry {
        size_t way;
        eng::Vec3 at;
    };
    std::vector<Entry> Entries(eng::Vec3 p, eng::Vec3 killer, float avoidNear) {
        std::vector<std::pair<float, Entry>> near;
        for (size_t i = 0; i < ways_.size(); ++i) {
            const eng::Vec3 a = places_[ways_[i].a], b = places_[ways_[i].b];
            if (std::abs(a.y - p.y) > 0.4f && std::abs(b.y - p.y) > 0.4f) continue;
            eng::Vec3 ab = b - a, ap = p - a;
            ab.y = ap.y = 0;
            const float len2 = glm::dot(ab, ab);
            const float t = len2 > 1e-6f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const eng::Vec3 e = glm::mix(a, b, t);
            if (std::abs(e.y - p.y) < 0.4f && Flat(e - p) < 12.0f) near.push_back({Flat(e - p), {i, e}});
        }
        std::sort(near.begin(), near.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<Entry> out;
        for (const auto& [d, e] : near) {
            if (out.size() >= 4) break;
            if (avoidNear > 0 && SegmentDistance(p, e.at, killer) < avoidNear) continue;
            if (d < 0.05f || Free(p, e.at)) out.push_back(e);
        }
        return out;
    }

    // The shortest way along known legs, entered and left by free straight walks, keeping `avoidNear` off
    // the killer; none when there is none.
    std::optional<std::vector<eng::Vec3>> KnownWay(eng::Vec3 from, eng::Vec3 to, float avoidNear = 0) {
        const eng::Vec3 killer = Killer() ? Killer()->transform().position() : eng::Vec3(1e6f);
        if ((avoidNear <= 0 || SegmentDistance(from, to, killer) >= avoidNear) && Free(from, to))
            return std::vector<eng::Vec3>{to};
        const size_t n = places_.size();
        const float inf = std::numeric_limits<float>::infinity();
        std::vector<float> cost(n, inf);
        std::vector<size_t> prev(n, n);
        std::vector<eng::Vec3> via(n);
        std::vector<bool> done(n, false);
        const auto in = Entries(from, killer, avoidNear), out = Entries(to, killer, avoidNear);
        if (in.empty() || out.empty()) return std::nullopt;
        float best = inf;
        std::vector<eng::Vec3> shortcut;  // in and out on the same way
        for (const Entry& e : in) {
            const Way& w = ways_[e.way];
            for (size_t end : {w.a, w.b}) {
                const float c = Flat(e.at - from) + glm::distance(e.at, places_[end]);
                if (c < cost[end]) cost[end] = c, prev[end] = n, via[end] = e.at;
            }
            for (const Entry& x : out)
                if (x.way == e.way) {
                    const float c = Flat(e.at - from) + glm::distance(e.at, x.at) + Flat(to - x.at);
                    if (c < best) best = c, shortcut = {e.at, x.at, to};
                }
        }
        for (;;) {
            size_t u = n;
            for (size_t i = 0; i < n; ++i)
                if (!done[i] && cost[i] < inf && (u == n || cost[i] < cost[u])) u = i;
            if (u == n) break;
            done[u] = true;
            for (const Way& w : ways_) {
                if (w.a != u && w.b != u) continue;
                const size_t v = w.a == u ? w.b : w.a;
                if (avoidNear > 0 && SegmentDistance(places_[u], places_[v], killer) < avoidNear) continue;
                const float c = cost[u] + glm::distance(places_[u], places_[v]);
                if (c < cost[v]) cost[v] = c, prev[v] = u;
            }
        }
        size_t end = n;
        eng::Vec3 leave{0.0f};
        for (const Entry& x : out) {
            const Way& w = ways_[x.way];
            for (size_t i : {w.a, w.b}) {
                const float c = cost[i] + glm::distance(places_[i], x.at) + Flat(to - x.at);
                if (c < best) best = c, end = i, leave = x.at;
            }
        }
        if (end == n) {
            if (shortcut.empty()) return std::nullopt;
            return shortcut;
        }
        std::vector<eng::Vec3> legs{to, leave};
        size_t i = end;
        for (; prev[i] != n; i = prev[i]) legs.push_back(places_[i]);
        legs.push_back(places_[i]);
        legs.push_back(via[i]);
        std::reverse(legs.begin(), legs.end());
        // Points that fall together (an entry at a place) are one leg.
        std::vector<eng::Vec3> out2;
        eng::Vec3 at = from;
        for (const eng::Vec3& p : legs)
            if (glm::distance(p, at) >= 0.2f) out2.push_back(p), at = p;
        if (out2.empty()) out2.push_back(to);
        return out2;
    }

    static float SegmentDistance(eng::Vec3 a, eng::Vec3 b, eng::Vec3 p) {
        eng::Vec3 ab = b - a, ap = p - a;
        ab.y = ap.y = 0;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 1e-6f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return Flat(ap - ab * t) + (std::abs(p.y - a.y) > 1.5f ? 100.0f : 0.0f);
    }
    // How close a walk through `points` comes to the killer.
    float Clearance(const std::vector<eng::Vec3>& points) const {
        eng::KillerAgent* k = Killer();
        if (!k) return std::numeric_limits<float>::infinity();
        float best = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i + 1 < points.size(); ++i)
            best = std::min(best, SegmentDistance(points[i], points[i + 1], k->transform().position()));
        return best;
    }
    static float Length(eng::Vec3 from, const std::vector<eng::Vec3>& legs) {
        float total = 0;
        for (const eng::Vec3& p : legs) total += glm::distance(from, p), from = p;
        return total;
    }

    // A place already walked to at a route point's X,Z, on the floor of the route's last place if there
    // are two.
    std::optional<eng::Vec3> Known(eng::Vec3 point) const {
        std::optional<eng::Vec3> best;
        for (const eng::Vec3& p : places_)
            if (Flat(p - point) < 0.6f &&
                (!best || std::abs(p.y - standAt_.y) < std::abs(best->y - standAt_.y)))
                best = p;
        return best;
    }

    Status Walk(eng::Vec3 to, const std::function<bool()>& stop) {
        const eng::Vec3 from = Feet();
        const Status st = Leg(to, kArrive, stop);
        if (st == Status::Done) Learn(from, Feet());
        return st;
    }

    // Goes to a point along the ways the player knows.
    Status Travel(eng::Vec3 to, const std::function<bool()>& stop, float avoidNear = 0) {
        const auto legs = KnownWay(Feet(), to, avoidNear);
        if (!legs) {
            why_ = fmt::format("no known way from {:.2f},{:.2f} to {:.2f},{:.2f}", Feet().x, Feet().z, to.x,
                               to.z);
            return Status::Failed;
        }
        for (const eng::Vec3& p : *legs)
            if (const Status st = Walk(p, stop); st != Status::Done) return st;
        return Status::Done;
    }

    // ---- hunted

    struct Spot {
        HidingSpot* spot = nullptr;
        eng::Vec3 stand{0.0f};
        float length = 0;
    };

    // How far off the killer a way must keep: `wanted`, and never within its reach and a stride, unless it
    // is closer than that already; then only no closer than now.
    float Keep(float wanted) const {
        eng::KillerAgent* k = Killer();
        const float reach = k ? k->attackRange + 0.6f : 0.0f;
        return std::min(std::max(wanted, reach), KillerDistance() - 0.2f);
    }

    // The nearest hiding spot the player can reach by a way that keeps off the killer, within the seed's
    // nerve; none when no hides are left, or when the killer stands nearer to it than half the way.
    std::optional<Spot> ChooseSpot() {
        PlayerHandler* h = Handler();
        eng::KillerAgent* k = Killer();
        if (!h || !k || h->HideCount <= 0) return std::nullopt;
        std::optional<Spot> best;
        for (eng::GameObject* o : Active()->Objects()) {
            auto* spot = o->GetComponent<HidingSpot>();
            if (!spot || !o->activeInHierarchy() || !spot->dropOfPosition) continue;
            const eng::Vec3 stand = spot->dropOfPosition->transform.position();
            if (glm::distance(stand, Feet()) > nerve_ + 2) continue;
            const auto legs = KnownWay(Feet(), stand, Keep(1.2f));
            if (!legs) continue;
            const float length = Length(Feet(), *legs);
            if (length > nerve_ || Flat(k->transform().position() - stand) < 0.5f * length) continue;
            if (!best || length < best->length) best = Spot{spot, stand, length};
        }
        return best;
    }

    bool ClearView(eng::Vec3 from, eng::Vec3 to) {
        auto* physics = e_.Get<eng::PhysicsWorld>();
        eng::KillerAgent* k = Killer();
        if (!physics || !k) return true;
        const float total = glm::distance(from, to);
        if (total < 1e-3f) return true;
        const eng::Vec3 dir = (to - from) / total;
        float done = 0;
        for (int i = 0; i < 4; ++i) {
            eng::RaycastHit hit;
            if (!physics->Raycast(from + dir * done, dir, total - done, hit, k->sightMask)) return true;
            bool own = false;
            for (const eng::GameObject* o = hit.gameObject; o; o = o->parent())
                if (o == &k->gameObject() || o == Body()) own = true;
            if (!own) return false;
            done += hit.distance + 0.01f;
        }
        return true;
    }

    // A known place the killer cannot see from where it stands, reached without passing it: one of the
    // nearest few, by the seed.
    std::optional<eng::Vec3> ChooseCover(std::optional<eng::Vec3> kept) {
        eng::KillerAgent* k = Killer();
        if (!k) return std::nullopt;
        const eng::Vec3 me = Feet(), killer = k->transform().position();
        const eng::Vec3 eye = killer + eng::Vec3(0, k->eyeHeight, 0);
        // The place being run for stays the goal while it is still out of sight and the way to it clear:
        // turning about every second is how a player gets caught.
        if (kept && Flat(*kept - me) >= 0.5f && Flat(*kept - killer) >= 4.0f &&
            Flat(*kept - killer) > Flat(me - killer) && KnownWay(me, *kept, Keep(1.5f)))
            return kept;
        std::vector<eng::Vec3> points;
        for (const Way& w : ways_) {
            const eng::Vec3 a = places_[w.a], b = places_[w.b];
            const int n = std::max(1, static_cast<int>(glm::distance(a, b)));
            for (int i = 0; i <= n; ++i)
                points.push_back(glm::mix(a, b, static_cast<float>(i) / static_cast<float>(n)));
        }
        std::sort(points.begin(), points.end(),
                  [&](eng::Vec3 a, eng::Vec3 b) { return glm::distance(a, me) < glm::distance(b, me); });
        struct Cand {
            eng::Vec3 p;
            float length;
        };
        std::vector<Cand> found;
        int tried = 0;
        for (const eng::Vec3& p : points) {
            if (found.size() >= 8 || tried >= 60 || glm::distance(p, me) > 16) break;
            // Away from it, not round it.
            if (Flat(p - me) < 1.5f || Flat(p - killer) < 5.0f || Flat(p - killer) < Flat(me - killer) + 1.0f)
                continue;
            if (ClearView(eye, p + eng::Vec3(0, 1.0f, 0))) continue;
            ++tried;
            const auto legs = KnownWay(me, p, Keep(1.5f));
            if (!legs) continue;
            // The shorter the way and the more it gains on the killer, the better.
            if (const float length = Length(me, *legs); length <= 20)
                found.push_back({p, length - 2.0f * (Flat(p - killer) - Flat(me - killer))});
        }
        if (found.empty()) return std::nullopt;
        std::sort(found.begin(), found.end(),
                  [](const Cand& a, const Cand& b) { return a.length < b.length; });
        const int pick = kept ? 0 : eng::UniformInt(rng_, 0, std::min(2, static_cast<int>(found.size()) - 1));
        return found[static_cast<size_t>(pick)].p;
    }

    // With no cover in reach (a dead end, say): a known place far from the killer by a way that gives it
    // a wide berth, past it if need be, rather than waiting for it where it will look.
    std::optional<eng::Vec3> Slip() {
        eng::KillerAgent* k = Killer();
        if (!k) return std::nullopt;
        const eng::Vec3 me = Feet(), killer = k->transform().position();
        std::vector<eng::Vec3> points = places_;
        std::sort(points.begin(), points.end(),
                  [&](eng::Vec3 a, eng::Vec3 b) { return Flat(a - killer) > Flat(b - killer); });
        std::optional<eng::Vec3> best;
        float score = -std::numeric_limits<float>::infinity();
        int tried = 0;
        for (const eng::Vec3& p : points) {
            if (tried >= 40) break;
            if (glm::distance(p, me) > 16 || Flat(p - me) < 1.5f || Flat(p - killer) < 4.0f) continue;
            ++tried;
            const auto legs = KnownWay(me, p, Keep(2.2f));
            if (!legs) continue;
            if (const float v = Flat(p - killer) - 0.25f * Length(me, *legs); v > score) score = v, best = p;
        }
        return best;
    }

    Status Hide(const Spot& s) {
        Trace("run for " + s.spot->gameObject().Path());
        const Status st = Travel(s.stand, [this] { return Over(); });
        if (st != Status::Done) return st == Status::Interrupted ? Status::Over : st;
        const Status aim =
            AimAt(s.spot->gameObject().transform.position(), s.spot->gameObject().Path(), false);
        if (aim == Status::Over) return aim;
        if (aim == Status::Failed) return Status::Failed;
        Command({"key", "E"});
        if (Frames(3, false) == Status::Over) return Status::Over;
        if (!Hiding()) return Status::Failed;
        ++hides_;
        return Status::Done;
    }

    // In the hiding spot until the killer has been quiet and far for the seed's while; then out.
    Status WaitHidden() {
        const float calm = Uniform(2.0f, 8.0f), far = Uniform(5.0f, 9.0f);
        long quietSince = frame_;
        for (long k = 0; k < std::lround(120 / play_.dt); ++k) {
            if (!Step()) return Status::Over;
            // Searching, or close enough to be heard, is not quiet.
            eng::KillerAgent* killer = Killer();
            const bool roaming = killer && (killer->state() == eng::KillerState::Idle ||
                                            killer->state() == eng::KillerState::Wandering);
            if (killer && (!roaming || KillerDistance() < far)) quietSince = frame_;
            if (static_cast<float>(frame_ - quietSince) * play_.dt >= calm) break;
        }
        Trace("leave the hiding spot");
        Command({"key", "E"});
        return Frames(3, false) == Status::Over ? Status::Over : Status::Done;
    }

    // What the player does once hunted: hide in the nearest hiding spot it can reach, else get out of the
    // killer's sight; then wait for the killer to lose interest.
    Status Survive() {
        Trace(fmt::format("{}, the killer {:.1f} m away", Hunted() ? "hunted" : "the killer close",
                          KillerDistance()));
        std::vector<const HidingSpot*> refused;
        std::optional<eng::Vec3> flight;
        std::vector<eng::Vec3> legs;
        for (int round = 0; round < 40 && !Over(); ++round) {
            if (Hiding()) {
                if (const Status st = WaitHidden(); st != Status::Done) return st;
                continue;
            }
            if (!Hunted() && !Near()) {
                // Out of its sight: stand still a while, listening, before going on.
                deathWhile_ = "waiting after a hunt";
                const Status st = Seconds(Uniform(1.0f, 4.0f), true);
                if (st == Status::Over) return st;
                if (st == Status::Done) return Status::Done;
                continue;
            }
            if (auto s = Hunted() ? ChooseSpot() : std::nullopt;
                s && std::find(refused.begin(), refused.end(), s->spot) == refused.end()) {
                deathWhile_ = "running for a hiding spot";
                const Status st = Hide(*s);
                if (st == Status::Over) return st;
                if (st == Status::Failed) {
                    Trace("could not hide: " + why_);
                    refused.push_back(s->spot);
                }
                continue;
            }
            const std::optional<eng::Vec3> kept = flight;
            flight = ChooseCover(flight);
            std::optional<eng::Vec3> goal = flight ? flight : Slip();
            if (!goal) {
                deathWhile_ = "cornered";
                legs.clear();
                if (Seconds(0.5f, false) == Status::Over) return Status::Over;
                continue;
            }
            // A new goal is a new way; the same one is walked on from where the last second left it.
            if (!kept || !flight || glm::distance(*kept, *flight) > 0.01f || legs.empty()) {
                ++flights_;
                Trace(fmt::format("run for cover at {:.1f},{:.1f}", goal->x, goal->z));
                const auto way = KnownWay(Feet(), *goal, Keep(1.5f));
                legs = way ? *way : std::vector<eng::Vec3>{*goal};
            }
            deathWhile_ = "breaking the line of sight";
            const long started = frame_;
            // Look again every second: the killer moves, and a hiding spot may come within reach.
            const auto stop = [this, started] {
                return Over() || (!Hunted() && !Near()) ||
                       static_cast<float>(frame_ - started) * play_.dt > 1.0f;
            };
            Status st = Status::Done;
            while (!legs.empty() && (st = Walk(legs.front(), stop)) == Status::Done) legs.erase(legs.begin());
            if (st == Status::Over) return st;
            if (st == Status::Failed) {
                legs.clear();
                flight.reset();
                if (Seconds(0.2f, false) == Status::Over) return Status::Over;
            }
        }
        return Over() ? Status::Over : Status::Done;
    }

    // ---- the route

    // The route's own hide (a look at a hiding spot, what follows it, and the walks that lead there) is
    // left to the policy, which hides when it is hunted.
    void MarkHides(std::vector<RouteStep>& route) {
        for (size_t i = 0; i < route.size(); ++i) {
            const RouteStep& s = route[i];
            if (s.kind != RouteStep::Kind::Aim || s.expected.find("HideSpot") == std::string::npos) continue;
            size_t j = i;
            while (j > 0 && route[j - 1].kind == RouteStep::Kind::Walk) --j;
            for (; j < route.size() && (j <= i || route[j].kind == RouteStep::Kind::Line); ++j)
                route[j].skip = true;
        }
    }

    // A killer far behind, with the route's next metres keeping well off it, is left behind: the player
    // walks on (until it comes close, or is seen to gain) rather than running back to a hiding spot.
    bool PressOn(const std::vector<RouteStep>& route, size_t i) {
        eng::KillerAgent* k = Killer();
        if (!k || KillerDistance() < bold_ || route[i].kind != RouteStep::Kind::Walk) return false;
        // Walking away from it, not towards it.
        const eng::Vec3 killer = k->transform().position();
        if (Flat(route[i].point - killer) < Flat(Feet() - killer)) return false;
        std::vector<eng::Vec3> ahead{Feet()};
        for (size_t j = i; j < route.size() && Length(Feet(), ahead) < 12.0f; ++j)
            if (route[j].kind == RouteStep::Kind::Walk && !route[j].skip) ahead.push_back(route[j].point);
        return Clearance(ahead) >= 3.0f;
    }

    Status Follow(const std::vector<RouteStep>& route, size_t i) {
        const RouteStep& s = route[i];
        // Near the route's end (the way out, say) finishing beats running: a few metres of walking left,
        // none of it past the killer.
        std::vector<eng::Vec3> rest{Feet()};
        for (size_t j = i; j < route.size(); ++j)
            if (route[j].kind == RouteStep::Kind::Walk && !route[j].skip) rest.push_back(route[j].point);
        if (!ignoreHunts_ && Playing() && Killer() && Length(Feet(), rest) <= kLastStretch &&
            Clearance(rest) > 1.5f) {
            Trace("the last stretch: on to the end");
            huntSince_ = -1;
            ignoreHunts_ = true;
        }
        // Until the play ends (the timeout, at worst): a killer in the way is waited out.
        for (;;) {
            pressOn_ = PressOn(route, i);
            Status st = Status::Done;
            if (s.kind == RouteStep::Kind::Walk) {
                if (!Playing() && (st = UntilPlaying()) != Status::Done) return st;
                // The route's walks are straight legs from its last place; a player taken off it goes back
                // there first.
                if (displaced_ && haveStand_) {
                    const auto known = Known(s.point);
                    st = Travel(known ? *known : standAt_, [this] { return Threat(); });
                }
                if (st == Status::Done) st = Walk(s.point, [this] { return Threat(); });
                if (st == Status::Done) {
                    standAt_ = Feet();
                    haveStand_ = true;
                    displaced_ = false;
                }
            } else if (s.kind == RouteStep::Kind::Aim) {
                if (!Playing() && (st = UntilPlaying()) != Status::Done) return st;
                if (!haveStand_) standAt_ = Feet(), haveStand_ = true;
                if (displaced_) {
                    // Back to where the route looks from.
                    st = Travel(standAt_, [this] { return Threat(); });
                    if (st == Status::Done) displaced_ = false;
                }
                if (st == Status::Done) st = Seconds(Uniform(0.1f, 0.8f), true);
                eng::Vec3 point = s.point;
                if (!s.object.empty()) {
                    std::string why;
                    eng::GameObject* o = FindObject(e_, s.object, why);
                    if (!o) {
                        why_ = why;
                        return Status::Failed;
                    }
                    point = o->transform.position();
                }
                if (st == Status::Done) st = AimAt(point, s.expected, true);
            } else {
                st = Line(s.line);
            }
            if (st != Status::Interrupted) return st;
            if (const Status out = Survive(); out != Status::Done) return out;
            deathWhile_ = "on the route";
            displaced_ = true;
            // A wait or a press after an interruption is not made again; the next look starts from the
            // route's place.
            if (s.kind == RouteStep::Kind::Line) return Status::Done;
        }
    }

    Status Line(const ScriptLine& l) {
        const std::string& v = l.verb;
        // What a route checks of its own play, and its prints, are no inputs.
        if (v == "expect" || v == "expect-not" || v == "sounds" || v == "stored" || v == "player-only" ||
            v == "dump")
            return Status::Done;
        if (v == "wait") return Seconds(*ReadNumber(l.args[0]) * Uniform(1.0f, 1.25f), true);
        if (v == "frames") return Frames(*ReadInteger(l.args[0]), true);
        if (v == "click") {
            if (l.args[0] == "StartButton")
                if (const Status st = ChooseLevel(); st != Status::Done) return st;
            return Press(l.args[0]);
        }
        std::vector<std::string> words{v};
        words.insert(words.end(), l.args.begin(), l.args.end());
        const Result r = Command(words);
        if (r.kind != Result::Kind::Ok) {
            why_ = r.error.what();
            return Status::Failed;
        }
        return Frames(1, false) == Status::Over ? Status::Over : Status::Done;
    }

    void Trace(const std::string& what) const {
        if (trace_) std::fprintf(stderr, "sim f=%ld %s\n", frame_, what.c_str());
    }

    Play& play_;
    eng::Engine& e_;
    unsigned seed_;
    int level_;
    std::mt19937 rng_;
    bool trace_;
    int sink_ = -1;
    long frame_ = 0;
    long gameplayFrom_ = -1;
    long huntSince_ = -1;
    float reaction_ = 0.5f;
    float nerve_ = 0, wary_ = 0, bold_ = 0;
    std::string outcome_, lost_, why_, deathWhile_ = "on the route";
    eng::Vec3 standAt_{0.0f};
    bool haveStand_ = false;
    bool displaced_ = false;
    bool ignoreHunts_ = false;
    bool pressOn_ = false;
    float closing_ = 0, lastDistance_ = std::numeric_limits<float>::infinity();
    eng::Vec3 lastFeet_{0.0f}, lastKiller_{0.0f};
    bool haveKiller_ = false;
    float approach_ = 0;
    bool wasHunted_ = false;
    int hunts_ = 0, hides_ = 0, flights_ = 0, hits_ = 0;
};

bool CheckSimPlay(const Args& a, std::string& why) {
    if (a.size() != 3 && !(a.size() == 4 && a[3] == "trace")) return false;
    if (!a.Integer(0, 0, UINT32_MAX))
        why = "bad seed '" + a[0] + "'";
    else if (!a.OneOf(1, {"easy", "normal", "hard"}))
        why = "unknown level '" + a[1] + "'";
    return why.empty();
}

Result RunSimPlay(Play& p, const Args& a) {
    std::vector<RouteStep> route;
    std::string error;
    if (!ReadRoute(a[2], route, error)) return Result::Bad(error);
    SimPlayer sim(p, static_cast<unsigned>(*a.Integer(0, 0, UINT32_MAX)),
                  static_cast<int>(*a.OneOf(1, {"easy", "normal", "hard"})) + 1, a.size() == 4);
    const std::string summary = sim.Run(std::move(route));
    p.engine.log.Info(summary);
    std::fprintf(stderr, "%s\n", summary.c_str());
    return sim.lost() ? Result::Failed(summary) : Result::Ok();
}

}  // namespace

void AddSimVerbs(VerbTable& verbs) {
    verbs["sim-play"] = {"sim-play SEED easy|normal|hard ROUTE [trace]", CheckSimPlay, RunSimPlay, false};
}

}  // namespace runner
