#include "platform/core/SceneLoader.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Component.h"
#include "platform/core/EngineCore.h"
#include "platform/core/Layers.h"
#include "platform/core/Lookup.h"
#include "platform/core/Scene.h"
#include "platform/core/TextFile.h"

namespace eng {

namespace {

class SceneContext final : public LoadContext {
public:
    SceneContext(EngineCore& e, Scene& s, std::string file) : LoadContext(&e, std::move(file)), scene_(s) {}
    GameObject* FindObject(const std::string& ref) override {
        const Found<GameObject> f = LookupObject(scene_, core()->persistentScene(), ref);
        if (!f) Fail(f.why);
        return f.value;
    }

private:
    Scene& scene_;
};

struct Work {
    const json* node;
    GameObject* parent;
};

}  // namespace

struct SceneBuild::Impl {
    EngineCore& engine;
    Scene& scene;
    std::string file;
    json doc;
    SceneContext ctx;
    std::vector<Work> stack;
    size_t total = 0, built = 0;
    bool parsed = false;

    Impl(EngineCore& e, Scene& s, std::string f) : engine(e), scene(s), file(f), ctx(e, s, f) {}

    // Objects a list expands to, templates included, counted once per template. Fails on a template that
    // contains itself, which would otherwise build forever.
    // A house is a few levels deep; a limit keeps the count's recursion and the paths short.
    static constexpr size_t kMaxObjects = 100000;
    static constexpr int kMaxDepth = 64;
    std::map<std::string, size_t> templateSize;  // objects that one use adds; SIZE_MAX while being counted
    bool CountObjects(const json& list, size_t& n, int depth = 1) {
        if (!list.is_array()) return true;
        if (depth > kMaxDepth && !list.empty())
            return ctx.Fail("objects are nested more than " + std::to_string(kMaxDepth) + " deep"), false;
        for (auto& o : list) {
            if (++n > kMaxObjects) return false;
            if (!o.is_object()) continue;
            // An object's own children replace the template's, as in Expand.
            if (o.contains("children")) {
                if (!CountObjects(o["children"], n, depth + 1)) return false;
            } else if (o.contains("template") && o["template"].is_string() && doc.contains("templates")) {
                const std::string tname = o["template"].get<std::string>();
                auto known = templateSize.find(tname);
                if (known != templateSize.end() && known->second == SIZE_MAX)
                    return ctx.Fail("template '" + tname + "' contains itself"), false;
                if (known == templateSize.end()) {
                    const json& t = doc["templates"];
                    auto it = t.find(tname);
                    size_t kids = 0;
                    templateSize[tname] = SIZE_MAX;
                    if (it != t.end() && it->is_object() && it->contains("children") &&
                        !CountObjects((*it)["children"], kids, depth + 1))
                        return false;
                    known = templateSize.insert_or_assign(tname, kids).first;
                }
                if (known->second > kMaxObjects || (n += known->second) > kMaxObjects) return false;
            }
        }
        return true;
    }

    bool Start() {
        if (!doc.is_object()) return ctx.Fail("a scene file must hold a JSON object"), false;
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "name" && it.key() != "objects" && it.key() != "templates")
                return ctx.Fail("unknown top-level key '" + it.key() + "'"), false;
        if (!doc.contains("objects") || !doc["objects"].is_array())
            return ctx.Fail("a scene file needs an \"objects\" list"), false;
        if (doc.contains("templates") && !doc["templates"].is_object())
            return ctx.Fail("\"templates\" must be an object of named objects"), false;
        if (!CountObjects(doc["objects"], total)) {
            if (!ctx.failed())
                ctx.Fail("the scene expands to more than " + std::to_string(kMaxObjects) + " objects");
            return false;
        }
        auto& objs = doc["objects"];
        for (auto it = objs.rbegin(); it != objs.rend(); ++it) stack.push_back({&*it, nullptr});
        parsed = true;
        return true;
    }

    // Applies a template: the template's keys are the defaults; "override" patches its components.
    bool Expand(const json& node, json& out) {
        if (!node["template"].is_string()) return ctx.Fail("\"template\" must be a name"), false;
        const std::string tname = node["template"].get<std::string>();
        if (!doc.contains("templates") || !doc["templates"].contains(tname))
            return ctx.Fail("unknown template '" + tname + "'"), false;
        out = doc["templates"][tname];
        if (!out.is_object()) return ctx.Fail("template '" + tname + "' must be an object"), false;
        if (out.contains("template"))
            return ctx.Fail("template '" + tname + "' uses a template itself"), false;
        for (auto it = node.begin(); it != node.end(); ++it)
            if (it.key() != "template" && it.key() != "override") out[it.key()] = it.value();
        if (node.contains("override")) {
            if (!node["override"].is_object())
                return ctx.Fail("\"override\" must map component types to fields"), false;
            for (auto it = node["override"].begin(); it != node["override"].end(); ++it) {
                if (!it.value().is_object())
                    return ctx.Fail("\"override\" of '" + it.key() + "' must map fields to values"), false;
                bool found = false;
                if (out.contains("components"))
                    for (auto& c : out["components"])
                        if (c.is_object() && c.contains("type") && c["type"] == it.key()) {
                            c.update(it.value());
                            found = true;
                        }
                if (!found)
                    return ctx.Fail("\"override\" names component '" + it.key() +
                                    "' that the template lacks"),
                           false;
            }
        }
        return true;
    }

    bool BuildOne(const Work& w) {
        ctx.At("", "", "");
        if (!w.node->is_object()) return ctx.Fail("an object must be a JSON object"), false;
        const auto nameIt = w.node->find("name");
        const std::string rawName =
            nameIt != w.node->end() && nameIt->is_string() ? nameIt->get<std::string>() : "";
        ctx.At(w.parent ? w.parent->Path() + "/" + rawName : rawName, "", "");
        // Only a templated object needs a copy; the rest is read in place (the document outlives the build).
        json expanded;
        const bool templated = w.node->contains("template");
        if (templated && !Expand(*w.node, expanded)) return false;
        const json& node = templated ? expanded : *w.node;
        if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty())
            return ctx.Fail("every object needs a \"name\""), false;
        const std::string name = node["name"].get<std::string>();
        if (name.find('/') != std::string::npos) return ctx.Fail("an object name cannot hold '/'"), false;
        GameObject* o = scene.CreateObject(name, w.parent);
        ctx.At(o->Path(), "", "");
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            ctx.AtField(k);
            if (k == "name" || k == "components" || k == "children") continue;
            if (k == "tag") {
                if (!v.is_string()) return ctx.Fail("expected a string"), false;
                o->SetTag(v.get<std::string>());
            } else if (k == "layer") {
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > layers::kLast)
                    return ctx.Fail("expected a layer 0-31"), false;
                o->SetLayer(v.get<int>());
            } else if (k == "active") {
                bool a = true;
                Codec<bool>::Read(v, a, ctx);
                o->activeSelf_ = a;
            } else if (k == "position" || k == "rotation" || k == "scale") {
                Vec3 p{0};
                Codec<Vec3>::Read(v, p, ctx);
                // Physics and the navigation bake lose all precision far beyond a house's size.
                if (!ctx.failed() && k != "rotation" && glm::any(glm::greaterThan(glm::abs(p), Vec3(1e5f))))
                    return ctx.Fail("expected a " + k + " within 100000 of the origin, got " + Excerpt(v)),
                           false;
                if (k == "position")
                    o->transform.SetLocalPosition(p);
                else if (k == "rotation")
                    o->transform.SetLocalEulerAngles(p);
                else
                    o->transform.SetLocalScale(p);
            } else {
                return ctx.Fail("unknown object key"), false;
            }
            if (ctx.failed()) return false;
        }
        ctx.AtField("");
        if (node.contains("components")) {
            if (!node["components"].is_array()) return ctx.Fail("\"components\" must be a list"), false;
            for (auto& cj : node["components"])
                if (!BuildComponent(*o, cj)) return false;
        }
        if (node.contains("children")) {
            if (!node["children"].is_array()) return ctx.Fail("\"children\" must be a list"), false;
            // An expanded template is a temporary: its children move to a list that lives as long as the
            // build.
            const json* kids = &node["children"];
            if (templated) kids = keep.emplace_back(std::make_unique<json>(node["children"])).get();
            for (auto it = kids->rbegin(); it != kids->rend(); ++it) stack.push_back({&*it, o});
        }
        ++built;
        return true;
    }

    bool BuildComponent(GameObject& o, const json& cj) {
        ctx.At(o.Path(), "", "");
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            return ctx.Fail("a component needs a \"type\""), false;
        const std::string type = cj["type"].get<std::string>();
        ctx.At(o.Path(), type, "");
        const TypeDesc* d = TypeRegistry::Get().Find(type);
        if (!d || !d->create) return ctx.Fail("unknown component type '" + type + "'"), false;
        auto comp = TypeRegistry::Get().Create(*d);
        void* self = d->cast(comp.get());
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            if (it.key() == "type") continue;
            ctx.AtField(it.key());
            if (it.key() == "enabled") {
                bool en = true;
                Codec<bool>::Read(it.value(), en, ctx);
                comp->enabled_ = en;
                if (ctx.failed()) return false;
                continue;
            }
            const FieldDesc* f = d->FindField(it.key());
            if (!f) return ctx.Fail("unknown field"), false;
            f->read(self, it.value(), ctx);
            if (ctx.failed()) return false;
        }
        o.AddComponent(std::move(comp));
        return true;
    }

    std::vector<std::unique_ptr<json>> keep;

    // A value of an unexpected kind that a check missed makes the JSON library throw; it fails the load
    // like any other error instead of escaping into the frame loop.
    template <class F>
    bool Guarded(F&& step) {
        try {
            return step();
        } catch (const json::exception& e) {
            if (!ctx.failed()) ctx.Fail(e.what());
            return false;
        }
    }
};

SceneBuild::SceneBuild(EngineCore& engine, Scene& scene, std::string file)
    : impl_(std::make_unique<Impl>(engine, scene, std::move(file))) {}
SceneBuild::~SceneBuild() = default;

bool SceneBuild::Parse() {
    std::string text;
    // Far above any scene of ours (the house is about 140 KB).
    const std::string why = ReadTextFile(impl_->file, 32L << 20, text);
    if (!why.empty()) {
        impl_->ctx.Fail("cannot read the scene file: " + why);
        done_ = true;
        return false;
    }
    return ParseText(text);
}

bool SceneBuild::ParseText(const std::string& text) {
    try {
        impl_->doc = json::parse(text);
    } catch (const json::exception& e) {
        // The parser's text says where ("at line 3, column 7"); a number too large to hold also ends here.
        impl_->ctx.Fail(std::string("not valid JSON: ") + e.what());
        done_ = true;
        return false;
    }
    if (!impl_->Guarded([&] { return impl_->Start(); })) {
        done_ = true;
        return false;
    }
    return true;
}

bool SceneBuild::Step(size_t maxObjects) {
    if (done_) return true;
    if (!impl_->parsed) {
        done_ = true;
        return true;
    }
    for (size_t i = 0; i < maxObjects && !impl_->stack.empty(); ++i) {
        Work w = impl_->stack.back();
        impl_->stack.pop_back();
        if (!impl_->Guarded([&] { return impl_->BuildOne(w); })) {
            done_ = true;
            return true;
        }
    }
    if (impl_->stack.empty()) {
        impl_->ctx.At("", "", "");
        impl_->Guarded([&] { return impl_->ctx.RunDeferred(), true; });
        done_ = true;
    }
    return done_;
}

float SceneBuild::progress() const {
    if (done_) return 1.0f;
    return impl_->total ? static_cast<float>(impl_->built) / static_cast<float>(impl_->total) : 0.0f;
}

const std::string& SceneBuild::error() const {
    return impl_->ctx.error();
}

std::string BuildScene(EngineCore& engine, Scene& scene, const std::string& file) {
    SceneBuild b(engine, scene, file);
    if (b.Parse()) b.Step(SIZE_MAX);
    return b.error();
}

std::string BuildSceneFromText(EngineCore& engine, Scene& scene, const std::string& text,
                               const std::string& name) {
    SceneBuild b(engine, scene, name);
    if (b.ParseText(text)) b.Step(SIZE_MAX);
    return b.error();
}

}  // namespace eng
