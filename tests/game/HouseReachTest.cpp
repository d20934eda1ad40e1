#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "platform/firstperson/CameraLook.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/IInteractable.h"
#include "player/InteractableDisplayType.h"
#include "player/ObjectHighlighter.h"
#include "player/PickableObjects.h"
#include "player/PlayerHandler.h"
#include "player/PlayerItemHandler.h"
#include "support/WalkMap.h"

namespace {

using eng::Vec3;
using gameplay_test::GameplayScene;

// ---- boxes in the world ----

struct Box {
    Vec3 centre{0};
    Vec3 axis[3];
    Vec3 half{0};
    const eng::Collider* collider = nullptr;
};

Box WorldBox(const eng::BoxCollider& c) {
    const eng::Transform& t = c.transform();
    const Vec3 s = t.lossyScale();
    const eng::Quat r = t.rotation();
    Box b;
    b.centre = t.position() + r * (c.center * s);
    for (int i = 0; i < 3; ++i) {
        Vec3 a(0);
        a[i] = 1;
        b.axis[i] = r * a;
    }
    b.half = glm::abs(c.size * s) * 0.5f;
    b.collider = &c;
    return b;
}

// Strictly inside: a point on a face, like the middle of an item half sunk into a table top, is not.
bool Inside(const Box& b, Vec3 p) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(glm::dot(p - b.centre, b.axis[i])) > b.half[i] - 1e-3f) return false;
    return true;
}

// Where to aim at a box: its middle, its faces and its corners, a little inside.
std::vector<Vec3> AimPoints(const Box& b) {
    std::vector<Vec3> p{b.centre};
    for (int i = 0; i < 3; ++i)
        for (float s : {-0.9f, 0.9f}) p.push_back(b.centre + b.axis[i] * (b.half[i] * s));
    for (float x : {-0.75f, 0.75f})
        for (float y : {-0.75f, 0.75f})
            for (float z : {-0.75f, 0.75f})
                p.push_back(b.centre + b.axis[0] * (b.half[0] * x) + b.axis[1] * (b.half[1] * y) +
                            b.axis[2] * (b.half[2] * z));
    return p;
}

std::vector<Box> BoxesOf(const eng::GameObject& o) {
    std::vector<Box> out;
    for (const eng::BoxCollider* c : o.GetComponents<eng::BoxCollider>())
        if (c->isActiveAndEnabled()) out.push_back(WorldBox(*c));
    return out;
}

std::string At(Vec3 p) {
    std::ostringstream s;
    s.precision(2);
    s << std::fixed << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

std::string PathOf(const eng::Collider* c) {
    return c ? c->gameObject().Path() : "nothing";
}

// ---- the shipped house, the player's view ray and the chain ----

// The order the house opens in. Each entry names an object, or a component every object with it is used:
// with the item its lock asks for in hand, through its own use, then the time its opening takes.
struct Opening {
    const char* what;
    float seconds;
};
const Opening kChain[] = {
    {"House/StorageDoor", 2.5f},
    {"House/Storage/Crate", 2.5f},
    {"Screw", 4.5f},
    {"House/Storage/Vent", 2.5f},
    {"House/LivingRoom/BedroomDoor", 2.5f},
    {"WardrobeDoor", 2.5f},
    {"House/Bedroom/WallPanel", 2.5f},
    {"House/Kitchen/Bars", 2.5f},
    {"House/Bathroom/ValveWheel", 3.0f},
    {"House/Study/Desk/DeskDrawer", 1.5f},
    {"House/Kitchen/CellarHatch", 4.0f},
    {"House/Basement/Dirt", 2.5f},
    {"House/Basement/Padlock", 2.0f},
    {"House/LivingRoom/Fireplace", 27.0f},
    {"House/Dresser/DresserDrawer", 1.5f},
};

struct HouseReach : GameplayScene {
    eng::PhysicsWorld* world = nullptr;
    PlayerHandler* view = nullptr;
    eng::CharacterController* body = nullptr;
    PlayerItemHandler* hand = nullptr;
    Vec3 eye{0};  // the view ray's origin above the feet
    float pitch = 80;
    test::WalkMap::Options walking;

    void SetUp() override {
        h.engine->prefs.SetInt("PlaySettings_LastGameDifficulty", 2);
        h.engine->prefs.SetInt("PlaySettings_TipSystem", 1);
        std::string err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
        RunUntilStarted();
        world = h.engine->Get<eng::PhysicsWorld>();
        for (eng::GameObject* o : scene().Objects()) {
            if (auto* c = o->GetComponent<PlayerHandler>()) view = c;
            if (auto* c = o->GetComponent<PlayerItemHandler>()) hand = c;
        }
        ASSERT_TRUE(view && view->camera && hand);
        eng::GameObject& player = view->gameObject();
        body = player.GetComponent<eng::CharacterController>();
        ASSERT_NE(body, nullptr);
        eye = view->camera->transform().position() - player.transform.position();
        if (auto* look = player.GetComponent<eng::CameraLook>())
            pitch = std::min(std::abs(look->minPitch), std::abs(look->maxPitch));
        if (auto* walker = player.GetComponent<eng::FirstPersonController>()) {
            walking.speed = walker->walkSpeed;
            walking.gravity = walker->gravity;
        }
    }
    eng::Scene& scene() { return *h.engine->activeScene(); }

    // What the player is meant to use: everything with a use, or shown with a use button.
    static bool MustUse(const eng::GameObject& o) {
        return InteractableRef::On(o) || o.GetComponent<InteractableDisplayType>();
    }
    static bool UsableNow(const eng::GameObject& o) {
        return o.activeInHierarchy() && o.layer() == eng::layers::kInteractable && MustUse(o);
    }

    /// The item the object's lock asks for, read from its components' "required..." fields.
    eng::GameObject* RequiredItem(const eng::GameObject& o) {
        for (const auto& c : o.components())
            for (const auto& f : c->type().fields) {
                if (f.name.rfind("required", 0) != 0) continue;
                const eng::json v = f.write(c->type().cast(c.get()));
                if (!v.is_string()) continue;
                if (eng::GameObject* item = h.Find(v.get<std::string>());
                    item && item->GetComponent<PickableObjects>())
                    return item;
            }
        return nullptr;
    }

    /// The solid box colliders of other objects around the middle of the object's own.
    std::vector<const eng::Collider*> Enclosing(const eng::GameObject& o) {
        std::vector<const eng::Collider*> out;
        const std::vector<Box> own = BoxesOf(o);
        if (own.empty()) return out;
        for (eng::GameObject* other : scene().Objects()) {
            if (other == &o) continue;
            for (const Box& b : BoxesOf(*other))
                if (!b.collider->isTrigger && Inside(b, own[0].centre)) out.push_back(b.collider);
        }
        return out;
    }

    struct Aim {
        bool seen = false;
        std::string why;
    };

    /// Whether the player's view ray, cast as PlayerHandler casts it, first meets the object from one of
    /// the spots; otherwise why not.
    Aim AimAt(eng::GameObject& o, const std::vector<test::WalkMap::Spot>& spots) {
        const std::vector<Box> boxes = BoxesOf(o);
        if (boxes.empty()) return {false, "has no collider for the view ray to hit"};
        std::vector<Vec3> points;
        for (const Box& b : boxes)
            for (Vec3 p : AimPoints(b)) points.push_back(p);
        Vec3 mid(0);
        for (Vec3 p : points) mid += p;
        mid /= static_cast<float>(points.size());
        float radius = 0;
        for (Vec3 p : points) radius = std::max(radius, glm::distance(p, mid));

        std::vector<std::pair<float, Vec3>> near;  // spots in reach, nearest first
        float nearest = 1e9f;
        Vec3 nearestSpot(0);
        for (const auto& s : spots) {
            const float d = glm::distance(s.feet + eye, mid) - radius;
            if (d < nearest) nearest = d, nearestSpot = s.feet;
            if (d <= view->distance) near.push_back({d, s.feet});
        }
        if (near.empty()) {
            std::ostringstream why;
            why.precision(2);
            why << std::fixed << "not reachable: the nearest the player stands is " << At(nearestSpot) << ", "
                << nearest << " m from it, and the view ray reaches " << view->distance << " m";
            return {false, why.str()};
        }
        std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

        std::map<const eng::Collider*, int> blockers;
        for (const auto& [d, feet] : near) {
            body->transform().SetPosition(feet);
            world->PlaceCharacter(*body);
            const Vec3 from = feet + eye;
            for (Vec3 p : points) {
                const Vec3 v = p - from;
                if (std::abs(glm::degrees(std::asin(glm::normalize(v).y))) > pitch) continue;
                eng::RaycastHit hit;
                const bool any = world->Raycast(from, v, view->distance, hit, view->layerMask,
                                                eng::QueryTriggers::UseGlobal);
                if (any && hit.gameObject == &o) {
                    if (!InteractableRef::On(o)) return {false, "the view ray meets it, but it has no use"};
                    return {true, ""};
                }
                ++blockers[any ? hit.collider : nullptr];
            }
        }
        if (blockers.empty()) return {false, "in reach only straight above or below the view"};
        const auto worst = std::max_element(blockers.begin(), blockers.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
        std::string why;
        for (const eng::Collider* c : Enclosing(o)) why += (why.empty() ? "inside " : " and ") + PathOf(c);
        if (!worst->first) {
            if (why.empty()) why = "out of the view ray's reach from every spot the player stands";
        } else if (why.find(PathOf(worst->first)) == std::string::npos) {
            why += (why.empty() ? "" : ", ") + std::string("occluded by ") + PathOf(worst->first);
        }
        return {false, why};
    }

    /// Opens the house in the chain's order, each object used through its own use with the item its lock
    /// asks for in hand. `before` sees each object (and that item) just before its use, `after` runs once
    /// each opening has had its time.
    void RunChain(const std::function<void(eng::GameObject&, eng::GameObject*, const std::string&)>& before,
                  const std::function<void()>& after) {
        int step = 0;
        for (const Opening& opening : kChain) {
            ++step;
            std::vector<eng::GameObject*> targets;
            for (eng::GameObject* o : scene().Objects())
                for (const auto& c : o->components())
                    if (c->type().name == opening.what && o->activeInHierarchy()) targets.push_back(o);
            if (targets.empty())
                if (eng::GameObject* o = h.Find(opening.what)) targets.push_back(o);
            ASSERT_FALSE(targets.empty()) << opening.what << " is not in the house";
            const std::string at = " at step " + std::to_string(step);
            std::vector<std::pair<eng::GameObject*, eng::Component*>> used;
            for (eng::GameObject* o : targets) {
                eng::GameObject* item = RequiredItem(*o);
                before(*o, item, at);
                if (item && hand->ItemInHand.get() != item) item->GetComponent<PickableObjects>()->Interact();
                InteractableRef use = InteractableRef::On(*o);
                ASSERT_TRUE(use) << o->Path() << " has nothing to use";
                use->Interact();
                used.push_back({o, use.component()});
                h.Frames(2);
            }
            h.Seconds(opening.seconds);
            for (auto [o, c] : used)
                if (const eng::FieldDesc* f = c->type().FindField("ObjectInteracted")) {
                    EXPECT_EQ(f->write(c->type().cast(c)), true)
                        << "using " << o->Path() << at << " did nothing";
                }
            after();
        }
    }
};

TEST_F(HouseReach, EveryHighlightedObjectIsInThePlayersHighlightList) {
    std::set<const eng::GameObject*> listed;
    for (const auto& r : view->ObjectHighletObjecs) {
        EXPECT_NE(r.get(), nullptr) << "an empty entry";
        if (r) listed.insert(&r->gameObject());
    }
    for (eng::GameObject* o : scene().Objects())
        if (o->GetComponent<ObjectHighlighter>()) {
            EXPECT_TRUE(listed.count(o))
                << o->Path() << " lights up but is not in the list that turns it off";
        }
}

// An item inside a collider is hidden from the view ray. A key in a shut drawer is inside the desk until the
// drawer opens, so each item is looked at when the chain comes to take it, the rest once the house is open.
TEST_F(HouseReach, NoItemLiesInsideAnotherColliderWhenThePlayerComesToTakeIt) {
    size_t items = 0;
    for (eng::GameObject* o : scene().Objects())
        if (o->GetComponent<PickableObjects>()) ++items;
    std::set<const eng::GameObject*> checked;
    auto check = [&](const eng::GameObject& item, const std::string& when) {
        if (!checked.insert(&item).second) return;
        for (const eng::Collider* c : Enclosing(item))
            ADD_FAILURE() << item.Path() << " lies inside " << PathOf(c) << when;
    };
    RunChain(
        [&](eng::GameObject& o, eng::GameObject* item, const std::string& at) {
            if (item) check(*item, ", taken to use " + o.Path() + at);
        },
        [] {});
    ASSERT_FALSE(HasFatalFailure());
    for (eng::GameObject* o : scene().Objects())
        if (auto* item = o->GetComponent<PickableObjects>(); item && !item->ObjectInteracted && UsableNow(*o))
            check(*o, " with the house open");
    EXPECT_EQ(checked.size(), items) << "items neither taken by the chain nor left to take";
}

// The chain opens the house step by step. After each opening the floor is walked again from the start and
// everything usable by then is aimed at from where the player can go and come back; what an opening uses
// must have been in the player's view by then.
TEST_F(HouseReach, EverythingToUseIsInViewFromTheFloorTheChainHasOpenedSoFar) {
    struct State {
        bool seen = false;
        bool reported = false;
        std::string why = "never usable";
        bool located = false;
        Vec3 where{0};  // where it was when it first became usable
    };
    std::map<eng::GameObject*, State> objects;
    for (eng::GameObject* o : scene().Objects())
        if (MustUse(*o)) objects[o];

    test::WalkMap walker(*body, walking);
    std::vector<test::WalkMap::Spot> walked, spots;
    auto survey = [&] {
        ASSERT_TRUE(body->isActiveAndEnabled()) << "the player cannot walk now";
        // Only where the player can also walk back from: the chain carries things from room to room.
        walked = walker.Walk();
        ASSERT_FALSE(walked.empty()) << "the player cannot stand at the start";
        spots.clear();
        std::copy_if(walked.begin(), walked.end(), std::back_inserter(spots),
                     [](const auto& s) { return s.back; });
        for (auto& [o, s] : objects) {
            if (s.seen || !UsableNow(*o)) continue;
            if (auto boxes = BoxesOf(*o); !s.located && !boxes.empty())
                s.where = boxes[0].centre, s.located = true;
            const Aim a = AimAt(*o, spots);
            s.seen = a.seen;
            s.why = a.why;
        }
    };
    auto require = [&](eng::GameObject& o, const std::string& use) {
        State& s = objects[&o];
        if (s.seen || s.reported) return;
        s.reported = true;
        ADD_FAILURE() << o.Path() << ": " << s.why << "; the chain needs it" << use;
    };

    survey();
    RunChain(
        [&](eng::GameObject& o, eng::GameObject* item, const std::string& at) {
            require(o, at);
            if (item) require(*item, " to use " + o.Path() + at);
        },
        survey);
    ASSERT_FALSE(HasFatalFailure());

    // Whatever has a lock takes an item the player can have aimed at by the end.
    for (auto& [o, s] : objects)
        if (eng::GameObject* item = RequiredItem(*o)) require(*item, " for " + o->Path());
    for (auto& [o, s] : objects)
        if (s.located && !s.seen && !s.reported) ADD_FAILURE() << o->Path() << ": " << s.why;

    // Every floor something to use stands over is walked on: wide thin slabs with a usable object above.
    std::set<const eng::Collider*> trodden, oneWay;
    for (const auto& spot : walked) (spot.back ? trodden : oneWay).insert(spot.ground);
    int floors = 0;
    for (eng::GameObject* o : scene().Objects())
        for (const Box& b : BoxesOf(*o)) {
            if (std::abs(b.axis[1].y) < 0.99f || b.half[1] > 0.15f || b.half[0] < 0.75f || b.half[2] < 0.75f)
                continue;
            const float top = b.centre.y + b.half[1];
            const bool needed = std::any_of(objects.begin(), objects.end(), [&](const auto& e) {
                const Vec3 p = e.second.where;
                return e.second.located && p.y > top && p.y < top + 2.5f &&
                       Inside(b, Vec3(p.x, b.centre.y, p.z));
            });
            if (!needed) continue;
            ++floors;
            if (trodden.count(b.collider)) continue;
            if (oneWay.count(b.collider)) {
                ADD_FAILURE() << o->Path()
                              << ": a floor the chain needs; the player gets onto it but not back";
                continue;
            }
            Vec3 nearest(1e9f);
            for (const auto& spot : spots)
                if (glm::distance(spot.feet, b.centre) < glm::distance(nearest, b.centre))
                    nearest = spot.feet;
            ADD_FAILURE() << o->Path() << ": a floor the chain needs, but the player never walks onto it; "
                          << "the nearest spot reached is " << At(nearest);
        }
    EXPECT_GE(floors, 8) << "the rooms' floors";
}

}  // namespace
