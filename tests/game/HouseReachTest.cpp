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
#include "game/core/IInteractable.h"
#include "game/player/GameplayCanvasHandler.h"
#include "game/player/InteractableDisplayType.h"
#include "game/player/ObjectHighlighter.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/firstperson/CameraLook.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Icons.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/PropLibrary.h"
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

// The boxes a view ray reports as the object: its own, and its children's that its rigid body carries.
std::vector<Box> HitBoxesOf(const eng::GameObject& o) {
    std::vector<Box> out = BoxesOf(o);
    const eng::Rigidbody* body = o.GetComponent<eng::Rigidbody>();
    std::function<void(const eng::GameObject&)> add = [&](const eng::GameObject& g) {
        for (const eng::GameObject* c : g.children()) {
            if (!c->activeInHierarchy()) continue;
            for (const eng::BoxCollider* b : c->GetComponents<eng::BoxCollider>())
                if (b->isActiveAndEnabled() && b->attachedRigidbody() == body) out.push_back(WorldBox(*b));
            add(*c);
        }
    };
    if (body) add(o);
    return out;
}

bool Within(const eng::GameObject& o, const eng::GameObject* of) {
    for (const eng::GameObject* g = &o; g; g = g->parent())
        if (g == of) return true;
    return false;
}

// Points on the surface of one part drawn by `m` from a unit primitive: a box's corners, a cylinder's rims,
// a sphere's poles and diagonals. None of a round part's bounding corners, which lie outside it.
void Outline(const std::string& shape, const glm::mat4& m, std::vector<Vec3>& out) {
    auto put = [&](Vec3 p) { out.push_back(Vec3(m * glm::vec4(p, 1))); };
    if (shape == "cylinder") {
        for (float y : {-0.5f, 0.5f})
            for (int i = 0; i < 12; ++i) {
                const float a = glm::radians(30.0f * static_cast<float>(i));
                put({0.5f * std::cos(a), y, 0.5f * std::sin(a)});
            }
    } else if (shape == "sphere") {
        for (int i = 0; i < 3; ++i)
            for (float s : {-0.5f, 0.5f}) {
                Vec3 p(0);
                p[i] = s;
                put(p);
            }
        const float d = 0.5f / std::sqrt(3.0f);
        for (int i = 0; i < 8; ++i) put({(i & 1) ? d : -d, (i & 2) ? d : -d, (i & 4) ? d : -d});
    } else if (shape == "plane") {
        for (float x : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) put({x, 0, z});
    } else {
        for (int i = 0; i < 8; ++i)
            put({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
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
        LoadProps();
        h.engine->prefs.SetInt("PlaySettings_LastGameDifficulty", 2);
        h.engine->prefs.SetInt("PlaySettings_TipSystem", 1);
        eng::Error err;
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

    eng::PropLibrary props;
    void LoadProps() { props.LoadFolder(std::string(HE_SOURCE_DIR) + "/assets/props", nullptr); }

    std::map<std::string, std::shared_ptr<const eng::Model>> models;
    /// Every vertex of a prop's model, at rest.
    void OutlineModel(const std::string& path, const glm::mat4& world, std::vector<Vec3>& out) {
        auto& m = models[path];
        if (!m) {
            std::string error;
            m = eng::LoadModel(std::string(HE_SOURCE_DIR) + "/" + path, error);
            ASSERT_NE(m, nullptr) << error;
        }
        std::vector<glm::mat4> at(m->nodes.size(), glm::mat4(1));
        for (int n : m->order) {
            const eng::ModelNode& node = m->nodes[static_cast<size_t>(n)];
            const glm::mat4 local = glm::translate(glm::mat4(1), node.translation) *
                                    glm::mat4_cast(node.rotation) * glm::scale(glm::mat4(1), node.scale);
            at[static_cast<size_t>(n)] =
                node.parent >= 0 ? at[static_cast<size_t>(node.parent)] * local : local;
            if (node.mesh < 0) continue;
            for (const eng::ModelPrimitive& p : m->meshes[static_cast<size_t>(node.mesh)])
                for (const eng::ModelVertex& v : p.vertices)
                    out.push_back(Vec3(world * at[static_cast<size_t>(n)] * glm::vec4(v.position, 1)));
        }
    }

    /// Points on what the player sees of the object: its renderers and those of its children that are no
    /// target of their own, where they are now.
    std::vector<Vec3> Drawn(const eng::GameObject& o) {
        std::vector<Vec3> out;
        std::function<void(const eng::GameObject&)> add = [&](const eng::GameObject& g) {
            if (!g.activeInHierarchy()) return;
            for (const eng::MeshRenderer* r : g.GetComponents<eng::MeshRenderer>()) {
                if (!r->isActiveAndEnabled() || r->shape == "figure") continue;
                const glm::mat4 world = g.transform.WorldMatrix();
                if (const eng::PropDef* prop = props.Find(r->shape)) {
                    if (!prop->model.empty()) OutlineModel(prop->model, world, out);
                    for (const eng::PropPart& part : prop->parts)
                        Outline(part.shape, world * part.local, out);
                } else
                    Outline(r->shape, world, out);  // an unknown shape is drawn as a box too
            }
            for (const eng::GameObject* c : g.children())
                if (!MustUse(*c)) add(*c);
        };
        add(o);
        return out;
    }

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
        const std::vector<Box> boxes = HitBoxesOf(o);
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

// A screw sits on the cover it holds and a key in the drawer it lies in: a slight miss targets the other,
// so the use button must tell them apart.
TEST_F(HouseReach, TheVentsScrewsItsCoverAndTheDrawersEachShowAnIconOfTheirOwn) {
    auto* canvas = view->gameplayCanvasHandler.get();
    ASSERT_NE(canvas, nullptr);
    std::map<std::string, std::set<std::string>> icons;  // component: the icons its objects show
    for (eng::GameObject* o : scene().Objects())
        for (const char* kind : {"Screw", "VentDoor", "Drawer", "PickableObjects"})
            if (const auto& c = o->components();
                std::any_of(c.begin(), c.end(), [&](const auto& x) { return x->type().name == kind; })) {
                auto* display = o->GetComponent<InteractableDisplayType>();
                ASSERT_NE(display, nullptr) << o->Path();
                const auto i = static_cast<size_t>(display->interactableDisplayType);
                ASSERT_LT(i, canvas->interactSprites.size()) << o->Path();
                icons[kind].insert(eng::IconForSprite(canvas->interactSprites[i].name));
            }
    ASSERT_EQ(icons.size(), 4u);
    std::set<std::string> all;
    for (const auto& [kind, shown] : icons) {
        EXPECT_EQ(shown.size(), 1u) << kind << " objects show different icons";
        EXPECT_NE(*shown.begin(), "use") << kind << " shows the general cog";
        EXPECT_NE(*shown.begin(), "") << kind << " shows no icon";
        all.insert(*shown.begin());
    }
    EXPECT_EQ(all.size(), icons.size()) << "two kinds share an icon";
}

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
            if (auto boxes = HitBoxesOf(*o); !s.located && !boxes.empty())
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

// What the player sees of each target is what the view ray meets: its collider covers what is drawn, and
// from the nearest spot where the player stands and looks at the middle of what is drawn, that look and
// every look a thumb's slip around it (kSlip of view each way) meet the target itself (or what it holds,
// like a drawer its key), not what lies around or in front of it. Each target is held to it as soon as the
// chain has made it usable.
TEST_F(HouseReach, EveryTargetCoversWhatIsDrawnAndTakesASlightMissFromWhereThePlayerStands) {
    constexpr float kSlack = 0.01f;  // what is drawn may stand this far out of the collider
    constexpr float kSlip = 0.75f;   // degrees off the middle, each way
    constexpr float kStand = 1.5f;   // every spot this near (eye to middle) that sees it takes the slip too
    struct State {
        bool misfit = false, usable = false, aimed = false;
        std::string why;
    };
    std::map<eng::GameObject*, State> targets;
    for (eng::GameObject* o : scene().Objects())
        if (InteractableRef::On(*o)) targets[o];
    // What is drawn inside the walls, floors and furniture that never move is not seen.
    std::vector<Box> hidden;
    for (eng::GameObject* o : scene().Objects())
        if (!MustUse(*o) && !o->GetComponent<eng::Rigidbody>())
            for (const Box& b : BoxesOf(*o))
                if (!b.collider->isTrigger && b.collider->attachedRigidbody() == nullptr) hidden.push_back(b);

    auto fit = [&](eng::GameObject& o, State& s) {
        const std::vector<Box> boxes = HitBoxesOf(o);
        if (boxes.empty()) return;  // no longer a target at all
        float worst = 0;
        Vec3 where(0);
        for (Vec3 p : Drawn(o)) {
            if (std::any_of(hidden.begin(), hidden.end(), [&](const Box& b) { return Inside(b, p); }))
                continue;
            float out = 1e9f;
            for (const Box& b : boxes) {
                Vec3 d(0);
                for (int i = 0; i < 3; ++i)
                    d[i] = std::max(0.0f, std::abs(glm::dot(p - b.centre, b.axis[i])) - b.half[i]);
                out = std::min(out, glm::length(d));
            }
            if (out > worst) worst = out, where = p;
        }
        if (worst > kSlack) {
            s.misfit = true;
            ADD_FAILURE() << o.Path() << " is drawn " << worst << " m outside its collider, at " << At(where);
        }
    };

    auto aim = [&](eng::GameObject& o, State& s, const std::vector<test::WalkMap::Spot>& spots) {
        const std::vector<Box> boxes = HitBoxesOf(o);
        if (boxes.empty()) return;
        std::vector<Vec3> drawn = Drawn(o);
        Vec3 lo(1e9f), hi(-1e9f);
        for (Vec3 p : drawn) lo = glm::min(lo, p), hi = glm::max(hi, p);
        const Vec3 mid = drawn.empty() ? boxes[0].centre : (lo + hi) * 0.5f;
        auto cast = [&](Vec3 from, Vec3 dir) -> const eng::GameObject* {
            eng::RaycastHit hit;
            if (!world->Raycast(from, dir, view->distance, hit, view->layerMask,
                                eng::QueryTriggers::UseGlobal))
                return nullptr;
            return hit.gameObject;
        };
        std::vector<std::pair<float, Vec3>> near;
        for (const auto& spot : spots) {
            const Vec3 v = mid - (spot.feet + eye);
            if (glm::length(v) < view->distance - 0.05f &&
                std::abs(glm::degrees(std::asin(glm::normalize(v).y))) <= pitch)
                near.push_back({glm::length(v), spot.feet});
        }
        std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::map<std::string, int> blockers;
        bool stood = false;
        for (const auto& [d, feet] : near) {
            if (stood && d > kStand) break;
            body->transform().SetPosition(feet);
            world->PlaceCharacter(*body);
            const Vec3 from = feet + eye, ahead = glm::normalize(mid - from);
            const eng::GameObject* centre = cast(from, ahead);
            if (centre != &o) {
                ++blockers[centre ? centre->Path() : "nothing"];
                continue;
            }
            stood = true;
            // The looks a slip away: about the view's right and up.
            const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), ahead)),
                       up = glm::cross(ahead, right);
            std::ostringstream missed;
            for (int i = 0; i < 8; ++i) {
                const float a = glm::radians(45.0f * static_cast<float>(i)),
                            k = std::tan(glm::radians(kSlip));
                const Vec3 dir = ahead + (right * std::cos(a) + up * std::sin(a)) * k;
                const eng::GameObject* got = cast(from, dir);
                if (!got || !Within(*got, &o))
                    missed << (missed.tellp() ? ", " : "") << (got ? got->Path() : "nothing");
            }
            if (missed.tellp()) {
                std::ostringstream why;
                why.precision(2);
                why << std::fixed << "looked at from " << At(feet) << ", " << d << " m away, a slip of "
                    << kSlip << " degrees off the middle of what is drawn meets " << missed.str();
                s.why = why.str();
                return;
            }
        }
        if (stood) {
            s.aimed = true;
        } else if (!blockers.empty()) {
            const auto worst =
                std::max_element(blockers.begin(), blockers.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
            s.why = "a look at the middle of what is drawn, " + At(mid) + ", meets " + worst->first +
                    " from every spot in reach";
        }
    };

    test::WalkMap walker(*body, walking);
    auto survey = [&] {
        std::vector<test::WalkMap::Spot> spots;
        for (const auto& s : walker.Walk())
            if (s.back) spots.push_back(s);
        for (auto& [o, s] : targets) {
            if (!UsableNow(*o)) continue;
            s.usable = true;
            if (!s.misfit) fit(*o, s);  // again as it moves: a drawer pulled out of its desk
            if (!s.aimed) aim(*o, s, spots);
        }
    };
    survey();
    RunChain([](eng::GameObject&, eng::GameObject*, const std::string&) {}, survey);
    ASSERT_FALSE(HasFatalFailure());
    for (auto& [o, s] : targets)
        if (s.usable && !s.aimed)
            ADD_FAILURE() << o->Path() << ": " << (s.why.empty() ? "never in reach" : s.why);
}

}  // namespace
