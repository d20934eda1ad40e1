#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace test {

/// Every spot a character can walk to from where it stands, found by walking it there: a grid flood fill
/// whose every step is the controller's own frame-sized moves under gravity, so it climbs stairs, steps up,
/// slides and falls as the player does. Walked again after the world changed, it keeps the steps that no
/// changed collider comes near and walks the rest anew. The character is put back where it started.
class WalkMap {
public:
    struct Options {
        float cell = 0.25f;  // grid spacing
        float speed = 2;     // metres per second, as the player walks
        float gravity = 9.81f;
        float dt = 1.0f / 60;
        size_t maxSpots = 50000;
    };
    struct Spot {
        eng::Vec3 feet;                   // the character object's position there
        eng::Collider* ground = nullptr;  // what it stands on
        bool back = false;                // it can walk back to the start from here
    };

    WalkMap(eng::CharacterController& cc, Options o) : cc_(cc), o_(o) {}

    /// Walks from where the character stands now; returns the spots it reaches, each marked with whether it
    /// can walk back.
    const std::vector<Spot>& Walk() {
        auto& world = *cc_.engine().Get<eng::PhysicsWorld>();
        Forget(Changes());
        const eng::Vec3 start = cc_.transform().position();

        int first = -1;
        for (int i : Near(Index(start.x), Index(start.z)))
            if (glm::distance(nodes_[i].spot.feet, start) < 0.05f) first = i;
        if (first < 0) {
            Place(start);
            Stand();
            if (cc_.isGrounded() && Fits(world)) first = Add(cc_.transform().position(), Ground(world));
        }

        reached_.clear();
        if (first >= 0) {
            std::vector<int> order;  // the spots reached, in the order reached
            std::vector<char> seen(nodes_.size(), 0);
            std::deque<int> queue{first};
            seen[first] = 1;
            while (!queue.empty() && order.size() < o_.maxSpots) {
                const int a = queue.front();
                queue.pop_front();
                order.push_back(a);
                for (int d = 0; d < 4; ++d) {
                    const int b = Step(world, a, d);
                    if (b < 0) continue;
                    if (seen.size() < nodes_.size()) seen.resize(nodes_.size(), 0);
                    if (!seen[b]) seen[b] = 1, queue.push_back(b);
                }
            }
            // The way back: the same steps followed backwards from the start.
            std::unordered_map<int, std::vector<int>> into;
            for (int a : order)
                for (const Edge& e : nodes_[a].edges)
                    if (e.known && e.to >= 0) into[e.to].push_back(a);
            // Any spot of the start's cell is back at the start, the one a way in was first walked to too.
            std::vector<char> back(nodes_.size(), 0);
            std::deque<int> wave{first};
            back[first] = 1;
            for (int i : Near(Index(start.x), Index(start.z)))
                if (std::abs(nodes_[i].spot.feet.y - nodes_[first].spot.feet.y) < 0.5f)
                    back[i] = 1, wave.push_back(i);
            while (!wave.empty()) {
                const int b = wave.front();
                wave.pop_front();
                for (int a : into[b])
                    if (!back[a]) back[a] = 1, wave.push_back(a);
            }
            for (int a : order) {
                reached_.push_back(nodes_[a].spot);
                reached_.back().back = back[a];
            }
        }
        Place(start);
        return reached_;
    }

    const std::vector<Spot>& spots() const { return reached_; }

private:
    struct Bounds {
        eng::Vec3 lo{0}, hi{0};
        bool Touches(const Bounds& b) const {
            for (int i = 0; i < 3; ++i)
                if (hi[i] < b.lo[i] || b.hi[i] < lo[i]) return false;
            return true;
        }
        void Grow(eng::Vec3 p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
    };
    struct Edge {
        bool known = false;
        int to = -1;         // the spot it ends on; -1 when the way is blocked
        bool level = false;  // no fall on the way: the way back is as good
        Bounds swept;        // where the capsule went
    };
    struct Node {
        Spot spot;
        bool live = true;
        std::array<Edge, 4> edges;
    };
    static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

    // The way from spot `a` one cell along `d`: remembered, the way back of a level step, or walked.
    int Step(eng::PhysicsWorld& world, int a, int d) {
        Edge& e = nodes_[a].edges[d];
        if (e.known) return e.to;
        const eng::Vec3 at = nodes_[a].spot.feet;
        const int nx = Index(at.x) + kSteps[d][0], nz = Index(at.z) + kSteps[d][1];
        for (int b : Near(nx, nz)) {
            const Edge& back = nodes_[b].edges[d ^ 1];
            if (back.known && back.to == a && back.level) {
                e = back;
                e.to = b;
                return b;
            }
        }
        const eng::Vec3 target(nx * o_.cell, at.y, nz * o_.cell);
        bool fell = false;
        const bool there = WalkTo(at, target, e.swept, fell);
        e.known = true;
        e.level = !fell;
        e.to = -1;
        if (!there) return -1;
        const eng::Vec3 end = cc_.transform().position();
        for (int b : Near(nx, nz))
            if (std::abs(nodes_[b].spot.feet.y - end.y) < 0.5f) return e.to = b;
        if (!Fits(world)) return -1;
        const int b = Add(end, Ground(world));
        return nodes_[a].edges[d].to = b;  // Add may have moved the nodes
    }

    void Place(eng::Vec3 feet) {
        cc_.transform().SetPosition(feet);
        cc_.engine().Get<eng::PhysicsWorld>()->PlaceCharacter(cc_);
    }
    // One frame of standing still: it finds the ground it stands on.
    void Stand() {
        for (int i = 0; i < 90; ++i) {
            cc_.Move({0, -o_.gravity * o_.dt * o_.dt * (i + 1), 0});
            if (cc_.isGrounded()) return;
        }
    }
    // Frames of walking at the player's speed straight at the target, as the stick would; true when it
    // ends there on its feet (a wall it slid along leaves it elsewhere).
    bool WalkTo(eng::Vec3 from, eng::Vec3 target, Bounds& swept, bool& fell) {
        Place(from);
        Stand();
        eng::Transform& t = cc_.transform();
        const float stride = o_.speed * o_.dt;
        float fall = 0;
        swept = {from, from};
        auto frame = [&](eng::Vec3 walk) {
            if (cc_.isGrounded() && fall < 0) fall = 0;
            fall -= o_.gravity * o_.dt;
            cc_.Move(walk + eng::Vec3(0, fall * o_.dt, 0));
            swept.Grow(t.position());
        };
        const float dist = std::hypot(target.x - from.x, target.z - from.z);
        const int frames = static_cast<int>(std::ceil(dist / stride)) + 3;
        float left = dist;
        for (int i = 0, stalled = 0; i < frames && stalled < 2; ++i) {
            eng::Vec3 d = target - t.position();
            d.y = 0;
            const float len = glm::length(d);
            if (len < 1e-3f) break;
            // Pressing on against a wall gets no further.
            stalled = i > 0 && left - len < stride * 0.25f ? stalled + 1 : 0;
            left = len;
            frame(d / len * std::min(len, stride));
        }
        // Off an edge it falls to whatever is below, for at most a second and a half.
        for (int i = 0; i < 90 && !cc_.isGrounded(); ++i) {
            fell = true;
            frame(eng::Vec3(0));
        }
        fell = fell || std::abs(t.position().y - from.y) > std::max(cc_.stepOffset, 0.0f) + 0.05f;
        const eng::Vec3 p = t.position();
        return cc_.isGrounded() && std::hypot(p.x - target.x, p.z - target.z) < o_.cell * 0.12f;
    }
    // The standing capsule has room here, a hair narrower so a wall it touches does not count.
    bool Fits(eng::PhysicsWorld& world) const {
        return !world.CheckCapsule(cc_.WorldCenter(), cc_.ScaledRadius() * 0.9f, cc_.ScaledHeight() - 0.02f,
                                   eng::LayerMask{}, &cc_);
    }
    eng::Collider* Ground(eng::PhysicsWorld& world) const {
        eng::RaycastHit hit;
        const eng::Vec3 feet = cc_.WorldCenter() - eng::Vec3(0, cc_.ScaledHeight() * 0.5f, 0);
        if (!world.Raycast(feet + eng::Vec3(0, 0.1f, 0), {0, -1, 0}, 0.3f, hit, eng::LayerMask{}))
            return nullptr;
        return hit.collider;
    }

    // ---- what changed since the last walk ----

    static Bounds BoundsOf(const eng::Collider& c) {
        const eng::Transform& t = c.transform();
        const eng::Vec3 s = t.lossyScale();
        Bounds b{t.position(), t.position()};
        auto corners = [&](eng::Vec3 centre, eng::Vec3 half) {
            for (int i = 0; i < 8; ++i) {
                const eng::Vec3 k((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
                b.Grow(t.position() + t.rotation() * ((centre + half * k) * s));
            }
        };
        if (auto* box = dynamic_cast<const eng::BoxCollider*>(&c)) {
            corners(box->center, box->size * 0.5f);
        } else if (auto* cap = dynamic_cast<const eng::CapsuleCollider*>(&c)) {
            const float r = std::max({cap->radius, cap->height * 0.5f});
            corners(cap->center, eng::Vec3(r));
        } else if (auto* mesh = dynamic_cast<const eng::MeshCollider*>(&c)) {
            for (const eng::Vec3& v : mesh->vertices) b.Grow(t.position() + t.rotation() * (v * s));
        } else if (auto* other = dynamic_cast<const eng::CharacterController*>(&c)) {
            const eng::Vec3 half(other->ScaledRadius(), other->ScaledHeight() * 0.5f, other->ScaledRadius());
            b = {other->WorldCenter() - half, other->WorldCenter() + half};
        }
        return b;
    }
    static bool Same(const Bounds& a, const Bounds& b) {
        return glm::all(glm::lessThan(glm::abs(a.lo - b.lo), eng::Vec3(1e-4f))) &&
               glm::all(glm::lessThan(glm::abs(a.hi - b.hi), eng::Vec3(1e-4f)));
    }
    // Where colliders came, went or moved since the last walk, both where they were and where they are.
    std::vector<Bounds> Changes() {
        std::unordered_map<const eng::Collider*, Bounds> now;
        if (eng::Scene* scene = cc_.engine().activeScene())
            for (eng::GameObject* o : scene->Objects())
                for (const eng::Collider* c : o->GetComponents<eng::Collider>())
                    if (c != &cc_ && c->isActiveAndEnabled() && !c->isTrigger) now[c] = BoundsOf(*c);
        std::vector<Bounds> changed;
        for (const auto& [c, b] : now)
            if (auto it = shapes_.find(c); it == shapes_.end() || !Same(it->second, b)) changed.push_back(b);
        for (const auto& [c, b] : shapes_)
            if (auto it = now.find(c); it == now.end() || !Same(it->second, b)) changed.push_back(b);
        shapes_ = std::move(now);
        return changed;
    }
    // Spots and ways a changed collider could touch are walked again.
    void Forget(const std::vector<Bounds>& changed) {
        if (changed.empty()) return;
        const float r = cc_.ScaledRadius() + 0.05f, h = cc_.ScaledHeight() + 0.05f;
        auto touched = [&](Bounds b) {
            b.lo -= eng::Vec3(r, 0.05f, r);
            b.hi += eng::Vec3(r, h, r);
            for (const Bounds& c : changed)
                if (b.Touches(c)) return true;
            return false;
        };
        for (Node& n : nodes_)
            if (n.live && touched({n.spot.feet, n.spot.feet})) n.live = false;
        for (Node& n : nodes_)
            for (Edge& e : n.edges)
                if (!n.live || (e.known && (touched(e.swept) || (e.to >= 0 && !nodes_[e.to].live))))
                    e = Edge{};
        for (auto& [key, list] : byCell_)
            list.erase(std::remove_if(list.begin(), list.end(), [&](int i) { return !nodes_[i].live; }),
                       list.end());
    }

    int Index(float v) const { return static_cast<int>(std::lround(v / o_.cell)); }
    static int64_t Key(int ix, int iz) {
        return (static_cast<int64_t>(ix) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(iz));
    }
    const std::vector<int>& Near(int ix, int iz) const {
        static const std::vector<int> none;
        auto it = byCell_.find(Key(ix, iz));
        return it == byCell_.end() ? none : it->second;
    }
    int Add(eng::Vec3 feet, eng::Collider* ground) {
        const int i = static_cast<int>(nodes_.size());
        nodes_.push_back(Node{{feet, ground}, true, {}});
        byCell_[Key(Index(feet.x), Index(feet.z))].push_back(i);
        return i;
    }

    eng::CharacterController& cc_;
    Options o_;
    std::vector<Node> nodes_;
    std::unordered_map<int64_t, std::vector<int>> byCell_;
    std::unordered_map<const eng::Collider*, Bounds> shapes_;
    std::vector<Spot> reached_;
};

}  // namespace test
