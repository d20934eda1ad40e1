/*
 * Turns a scene's JSON into objects of a Scene, in two phases. Parsing resolves each object into a
 * stack of levels, its prefabs beneath its own node, and counts the whole tree before anything is
 * created. Step then takes one Work at a time from a stack, creates its object and components, and
 * pushes its children; deferred work runs once the stack is empty. Plans point straight into the
 * parsed documents, which therefore must stay unchanged, and the first error, kept in the context,
 * ends the build with the objects made so far still in the scene.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/core/EngineCore.h"
#include "platform/core/Layers.h"
#include "platform/core/Lookup.h"
#include "platform/core/Scene.h"
#include "platform/core/TextFile.h"

namespace eng {

namespace {

// Walks text that is known to be valid JSON beside the document parsed from it. A value whose text and
// document disagree (a key given twice keeps its last value) is walked without being recorded.
class LineScan {
public:
    LineScan(const std::string& t, std::unordered_map<const json*, int>& lines) : t_(t), lines_(lines) {}

    // Expects p_ at or before the value and leaves it just past the value's end. A null node means
    // the text is walked only to keep the position and line count right.
    void Value(const json* node, int depth = 0) {
        Space();
        if (p_ >= t_.size()) return;
        const char c = t_[p_];
        if ((c == '{' || c == '[') && depth > kDeepest) {
            Skip();
        } else if (c == '{') {
            Object(node && node->is_object() ? node : nullptr, depth);
        } else if (c == '[') {
            Array(node && node->is_array() ? node : nullptr, depth);
        } else if (c == '"') {
            String();
        } else {
            while (p_ < t_.size() && !strchr(",]} \t\r\n", t_[p_])) ++p_;
        }
    }

private:
    // Nothing a scene names lies deeper; deeper values are stepped over without recursing.
    static constexpr int kDeepest = 200;
    // Steps over a nested value by counting brackets. For [{"a":"]"}] the count goes 1, 2, 1, 0,
    // because the bracket inside the string is passed by String and not counted.
    void Skip() {
        for (int open = 0; p_ < t_.size();) {
            const char c = t_[p_];
            if (c == '"') {
                String();
                continue;
            }
            if (c == '\n') ++line_;
            if (c == '{' || c == '[') ++open;
            if (c == '}' || c == ']') --open;
            ++p_;
            if (open == 0) return;
        }
    }
    void Space() {
        for (; p_ < t_.size() && strchr(" \t\r\n", t_[p_]); ++p_)
            if (t_[p_] == '\n') ++line_;
    }
    // Starts on the opening quote and ends after the closing one. A backslash takes the next
    // character with it, so \" does not end the string. Valid JSON has no raw newline in a string,
    // so no lines are counted here.
    void String() {
        for (++p_; p_ < t_.size() && t_[p_] != '"'; ++p_)
            if (t_[p_] == '\\') ++p_;
        ++p_;
    }
    void Object(const json* node, int depth) {
        ++p_;
        for (;;) {
            Space();
            if (p_ >= t_.size() || t_[p_] == '}') break;
            // Text the scan cannot follow (a byte-order mark before it, say) leaves the rest unlined.
            if (t_[p_] != '"') {
                // Moving to the end makes every enclosing Object and Array stop at its own bounds
                // check.
                p_ = t_.size();
                break;
            }
            // The key is cut from the text without its quotes: for "name" starting at 10, String
            // leaves p_ at 16, and 16 - 10 - 2 gives the 4 characters from 11 on.
            const size_t start = p_;
            const int line = line_;
            String();
            const json* child = nullptr;
            if (node) {
                // Most keys hold no escapes and read as they stand.
                const std::string raw = t_.substr(start + 1, p_ - start - 2);
                const json key = raw.find('\\') == std::string::npos
                                     ? json(raw)
                                     : json::parse(t_.substr(start, p_ - start), nullptr, false);
                // A key that could not be parsed is not a string and counts as absent, so its
                // value is walked without being recorded.
                const auto it = key.is_string() ? node->find(key.get<std::string>()) : node->end();
                if (it != node->end()) child = &*it;
            }
            // A member gets the line of its key, even when its value starts further down. A
            // repeated key overwrites the entry, leaving the line of the last one, whose value the
            // document kept.
            if (child) lines_[child] = line;
            Space();
            ++p_;  // ':'
            Value(child, depth + 1);
            Space();
            if (p_ < t_.size() && t_[p_] == ',') ++p_;
        }
        ++p_;
    }
    void Array(const json* node, int depth) {
        ++p_;
        for (size_t i = 0;; ++i) {
            Space();
            if (p_ >= t_.size() || t_[p_] == ']') break;
            const json* child = node && i < node->size() ? &(*node)[i] : nullptr;
            // An element has no key, so it gets the line it starts on; Space has already moved
            // past the newlines before it.
            if (child) lines_[child] = line_;
            Value(child, depth + 1);
            Space();
            if (p_ < t_.size() && t_[p_] == ',') ++p_;
        }
        ++p_;
    }

    const std::string& t_;
    std::unordered_map<const json*, int>& lines_;
    size_t p_ = 0;
    int line_ = 1;
};

// One parsed file: the scene or a prefab. Documents are never changed once parsed, so their nodes can be
// pointed at for the whole build.
struct Doc {
    std::string file;
    json root;
    std::string text;
    // Built when an error first asks: a load that succeeds never needs it.
    mutable std::unordered_map<const json*, int> lines;
    mutable bool indexed = false;
    // Nodes are recognised by address. A value merged during the build lies in no document, which
    // is why FieldValue carries a separate node for errors.
    bool Holds(const json* n) const {
        Index();
        return lines.count(n) > 0;
    }
    int LineOf(const json* n) const {
        Index();
        const auto it = lines.find(n);
        // Zero stands for a node that the scan did not record.
        return it == lines.end() ? 0 : it->second;
    }
    void Index() const {
        if (!indexed) IndexJsonLines(text, root, lines);
        indexed = true;
    }
};

class SceneContext final : public LoadContext {
public:
    SceneContext(EngineCore& e, Scene& s, std::string file, const std::vector<std::unique_ptr<Doc>>& docs)
        : LoadContext(&e, std::move(file)), scene_(s), docs_(docs) {}
    GameObject* FindObject(const std::string& ref) override {
        // The scene being built is searched before the persistent one. A miss fails the load with
        // the lookup's own explanation as well as returning null.
        const Found<GameObject> f = LookupObject(scene_, core()->persistentScene(), ref);
        if (!f) Fail(f.why);
        return f.value;
    }

protected:
    int LineOf(const void* node) const override {
        // The first document that holds the node answers, so an error indexes the documents only
        // up to that one.
        for (const auto& d : docs_)
            if (d->Holds(static_cast<const json*>(node))) return d->LineOf(static_cast<const json*>(node));
        return 0;
    }

private:
    Scene& scene_;
    const std::vector<std::unique_ptr<Doc>>& docs_;
};

// One level of an object: the file's node, over the prefab levels under it.
struct Layer {
    const json* node;
    const Doc* doc;
};

struct Work {
    std::vector<Layer> layers;  // the deepest prefab first, the instance last
    // Null for a root, and for a child until BuildOne has created the object above it.
    GameObject* parent;
    std::vector<std::string> prefabs;  // the prefabs this object and its parents are built from
    std::string path;                  // for errors found before the object is built
    std::vector<Work> kids;            // found while the scene is counted, built after this object
};

// A field's value and the place that set it, for errors.
struct FieldValue {
    // Differs from `at` only after an override was merged: it then points into Impl::keep, while
    // `at` still names the node in the file that a line can be found for.
    const json* value;
    const json* at;
    const Doc* doc;
};

struct ComponentPlan {
    std::string type;
    // The node that listed the component, used for errors about the component as a whole.
    Layer source;
    // Ordered by name, so fields are read alphabetically and not in the order of the file.
    std::map<std::string, FieldValue> fields;
};

// Plan refuses any key that is not listed here, so a misspelt key fails the load. A new object key
// needs an entry here as well as the code that reads it.
const std::set<std::string> kObjectKeys = {"name",       "prefab",   "tag",      "layer",
                                           "active",     "position", "rotation", "scale",
                                           "components", "override", "children"};

// A copy of `base` with `patch` laid over it: objects merge key by key, anything else replaces.
json Merged(const json& base, const json& patch) {
    // Laying {"b":{"y":5}} over {"a":1,"b":{"x":1,"y":2}} gives {"a":1,"b":{"x":1,"y":5}}. Lists
    // are replaced whole, and a null in the patch replaces the old value instead of removing the
    // key.
    if (!base.is_object() || !patch.is_object()) return patch;
    json out = base;
    for (auto it = patch.begin(); it != patch.end(); ++it)
        out[it.key()] = out.contains(it.key()) ? Merged(out[it.key()], it.value()) : it.value();
    return out;
}

// The name becomes part of a file path. Dots and slashes are refused, so a name such as "../x"
// cannot lead out of the prefab folder.
bool ValidPrefabName(const std::string& n) {
    if (n.empty() || n.size() > 100) return false;
    for (char c : n)
        if (!isalnum(static_cast<unsigned char>(c)) && !strchr("_- ", c)) return false;
    return true;
}

}  // namespace

void IndexJsonLines(const std::string& text, const json& root, std::unordered_map<const json*, int>& lines) {
    // A rough guess at the number of nodes that spares rehashing; a wrong guess costs only time or
    // memory.
    lines.reserve(text.size() / 24);
    // The root is entered by hand because LineScan records a node from its parent's loop.
    lines[&root] = 1;
    LineScan(text, lines).Value(&root);
}

struct SceneBuild::Impl {
    EngineCore& engine;
    Scene& scene;
    std::string file;
    std::vector<std::unique_ptr<Doc>> docs;  // the scene first, then each prefab file as it is first used
    // Keeps a reference to `docs`, so it is declared after it and sees each document as soon as it
    // is added.
    SceneContext ctx;
    // A map keeps its entries in place as it grows, so the pointers FindPrefab returns survive the
    // loading of further prefabs.
    std::map<std::string, Layer> prefabs;
    std::vector<Work> stack;
    // Each value has its own allocation, because field plans hold its address while the vector
    // grows.
    std::vector<std::unique_ptr<json>> keep;  // merged values the build points at
    size_t total = 0, built = 0;
    bool parsed = false;

    Impl(EngineCore& e, Scene& s, std::string f) : engine(e), scene(s), file(f), ctx(e, s, f, docs) {}

    const Doc& sceneDoc() const { return *docs.front(); }

    // Reports at `node`, or at the level's own node when that is null. It returns false so that a
    // check can fail and leave in one statement; callers that return a pointer add ", nullptr".
    bool Fail(const Layer& at, const json* node, const std::string& field, const std::string& why) {
        ctx.AtSource(&at.doc->file, node ? node : at.node);
        ctx.AtField(field);
        ctx.Fail(why);
        return false;
    }

    // Parses one file's text into a document; false (with the error) when it is not JSON.
    Doc* AddDoc(std::string name, const std::string& text) {
        auto d = std::make_unique<Doc>();
        d->file = std::move(name);
        try {
            d->root = json::parse(text);
        } catch (const json::exception& e) {
            // The parser's text says where ("at line 3, column 7"); a number too large to hold also ends
            // here.
            ctx.AtSource(&d->file, nullptr);
            ctx.Fail(std::string("not valid JSON: ") + e.what());
            return nullptr;
        }
        // Kept beside the parsed document because line numbers are worked out from the text when
        // an error asks for them.
        d->text = text;
        docs.push_back(std::move(d));
        return docs.back().get();
    }

    std::string PrefabFolder() const {
        // For "scenes/house.json" this gives "scenes/prefabs", so scenes in the same folder share
        // their prefab files.
        return (std::filesystem::path(file).parent_path() / "prefabs").string();
    }

    // The prefab's own level, from the scene's "prefabs" or from its file, read once.
    const Layer* FindPrefab(const Layer& user, const json& nameNode) {
        if (!nameNode.is_string())
            return Fail(user, &nameNode, "prefab", "\"prefab\" must be a name"), nullptr;
        const std::string name = nameNode.get<std::string>();
        // The scene's own prefabs were entered by Start, so they win over a file of the same name,
        // and their names need not pass the file name check below.
        if (auto it = prefabs.find(name); it != prefabs.end()) return &it->second;
        if (!ValidPrefabName(name))
            return Fail(user, &nameNode, "prefab", "a prefab name is letters, digits, '_', '-' and spaces"),
                   nullptr;
        const std::string path = PrefabFolder() + "/" + name + ".json";
        std::string text;
        const std::string why = ReadTextFile(path, 4L << 20, text);
        if (!why.empty())
            return Fail(user, &nameNode, "prefab", "unknown prefab '" + name + "' (" + why + ")"), nullptr;
        const Doc* d = AddDoc(path, text);
        // AddDoc has already reported the error.
        if (!d) return nullptr;
        if (!d->root.is_object())
            return Fail({&d->root, d}, nullptr, "", "a prefab file must hold one object"), nullptr;
        return &prefabs.emplace(name, Layer{&d->root, d}).first->second;
    }

    // The levels an object is built from: its prefab's (and theirs, deepest first), then its own.
    bool Resolve(const Layer& top, std::vector<Layer>& out, std::vector<std::string>* names) {
        // The chain is gathered from the top down and appended in reverse. An instance of
        // "RedLamp", itself built on "Lamp", gives instance, RedLamp, Lamp here and Lamp, RedLamp,
        // instance in `out`.
        std::vector<Layer> chain{top};
        std::vector<std::string> seen;
        for (Layer l = top; l.node->is_object() && l.node->contains("prefab");) {
            const json& n = (*l.node)["prefab"];
            const Layer* p = FindPrefab(l, n);
            if (!p) return false;
            const std::string name = n.get<std::string>();
            // Without this check two prefabs that name each other would loop forever. For A on B
            // on A, the second A is already in `seen` and the load fails.
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                return Fail(l, &n, "prefab", "prefab '" + name + "' is built on itself");
            seen.push_back(name);
            if (names) names->push_back(name);
            chain.push_back(*p);
            l = *p;
        }
        out.insert(out.end(), chain.rbegin(), chain.rend());
        return true;
    }

    static const json* Top(const std::vector<Layer>& layers, const char* key, const Layer** from = nullptr) {
        // Searches from the instance down to the deepest prefab, so the highest level that has the
        // key wins, even if its value there is null. `from` is written only on a hit.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            if (!it->node->is_object()) continue;
            if (const auto v = it->node->find(key); v != it->node->end()) {
                if (from) *from = &*it;
                return &*v;
            }
        }
        return nullptr;
    }

    // The name written on the node itself, without looking into its prefabs. It labels errors that
    // come up before the levels are known.
    static std::string OwnName(const json& node) {
        return node.is_object() && node.contains("name") && node["name"].is_string()
                   ? node["name"].get<std::string>()
                   : "";
    }

    static std::string NameOf(const std::vector<Layer>& layers) {
        // The highest level with a "name" decides alone: if that one is not a string the result is
        // empty, with no fall back to a lower level.
        const json* n = Top(layers, "name");
        return n && n->is_string() ? n->get<std::string>() : "";
    }

    // The children of an object: each level's, a child of a higher level merged into the first child of
    // the same name that a lower level gave and no higher level has merged into yet.
    bool ChildrenOf(const Work& w, GameObject* parent, std::vector<Work>& out) {
        std::vector<size_t> lowerCount;  // out.size() before each level
        for (const Layer& l : w.layers) {
            if (!l.node->is_object() || !l.node->contains("children")) continue;
            const json& kids = (*l.node)["children"];
            if (!kids.is_array()) return Fail(l, &kids, "children", "\"children\" must be a list");
            // Only children from levels below this one can be merged into, so two children of the
            // same name within one list stay two objects.
            const size_t lower = out.size();
            // The lower levels' children by name, each taken once, first come first merged.
            std::unordered_map<std::string, std::deque<size_t>> open;
            if (!kids.empty())
                for (size_t i = 0; i < lower; ++i) open[NameOf(out[i].layers)].push_back(i);
            // If the prefab has two children "Chair" and the instance lists three, the first two
            // are merged in order and the third becomes a new child.
            for (const json& k : kids) {
                Work child{{}, parent, w.prefabs, w.path + "/" + OwnName(k), {}};
                ctx.At(child.path, "", "");
                if (!k.is_object()) return Fail({&k, l.doc}, nullptr, "", "an object must be a JSON object");
                std::vector<std::string> names;
                if (!Resolve({&k, l.doc}, child.layers, &names)) return false;
                // Resolve catches a prefab based on itself; this catches one that has itself among
                // its descendants, which would expand without end. Only this object's and its
                // parents' prefabs are compared, so siblings may use the same prefab.
                for (const std::string& n : names)
                    if (std::find(w.prefabs.begin(), w.prefabs.end(), n) != w.prefabs.end())
                        return Fail({&k, l.doc}, nullptr, "prefab", "prefab '" + n + "' contains itself");
                child.prefabs.insert(child.prefabs.end(), names.begin(), names.end());
                const std::string name = NameOf(child.layers);
                child.path = w.path + "/" + name;
                // A child without a name is not merged. It is kept as its own entry, and BuildOne
                // then refuses it.
                auto same = name.empty() ? open.end() : open.find(name);
                if (same != open.end() && !same->second.empty()) {
                    auto& into = out[same->second.front()];
                    same->second.pop_front();
                    // The new levels go on top, so what this child sets, through its own prefabs
                    // too, wins over what the lower levels gave.
                    into.layers.insert(into.layers.end(), child.layers.begin(), child.layers.end());
                    into.prefabs.insert(into.prefabs.end(), names.begin(), names.end());
                } else {
                    out.push_back(std::move(child));
                }
            }
        }
        return true;
    }

    // A house is a few levels deep; a limit keeps the count's recursion and the paths short.
    static constexpr size_t kMaxObjects = 100000;
    static constexpr int kMaxDepth = 64;
    // Counting also fills w.kids for the whole tree, so missing prefabs and cycles are found
    // before the first object is created. The count runs on across all roots.
    bool CountObjects(Work& w, size_t& n, int depth) {
        // Returns without an error text; Start adds it when it finds that nothing else has failed.
        if (++n > kMaxObjects) return false;
        // Roots are at depth 1, so a chain of 64 objects passes and the 65th fails.
        if (depth > kMaxDepth)
            return ctx.Fail("objects are nested more than " + std::to_string(kMaxDepth) + " deep"), false;
        if (!ChildrenOf(w, nullptr, w.kids)) return false;
        for (Work& k : w.kids)
            if (!CountObjects(k, n, depth + 1)) return false;
        return true;
    }

    bool Start() {
        const json& doc = sceneDoc().root;
        const Layer top{&doc, &sceneDoc()};
        if (!doc.is_object()) return Fail(top, nullptr, "", "a scene file must hold a JSON object");
        // Unknown keys fail the load instead of being ignored, so a misspelt "objects" or
        // "prefabs" is reported by its name.
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "name" && it.key() != "objects" && it.key() != "prefabs")
                return Fail(
                    top, &it.value(), "",
                    "unknown top-level key '" + it.key() + "'" +
                        (it.key() == "templates" ? " (a scene's own prefabs are its \"prefabs\"; "
                                                   "tools/house_format.py rewrites a scene of templates)"
                                                 : ""));
        if (!doc.contains("objects") || !doc["objects"].is_array())
            return Fail(top, nullptr, "", "a scene file needs an \"objects\" list");
        if (doc.contains("prefabs")) {
            if (!doc["prefabs"].is_object())
                return Fail(top, &doc["prefabs"], "", "\"prefabs\" must be an object of named objects");
            // Entered before RootsOf runs, because resolving the objects looks these prefabs up.
            // Their order does not matter, since one is resolved only when it is used.
            for (auto it = doc["prefabs"].begin(); it != doc["prefabs"].end(); ++it) {
                if (!it->is_object())
                    return Fail(top, &it.value(), "", "prefab '" + it.key() + "' must be an object");
                prefabs.emplace(it.key(), Layer{&it.value(), &sceneDoc()});
            }
        }
        std::vector<Work> roots;
        if (!RootsOf(top, roots)) return false;
        for (Work& r : roots)
            if (!CountObjects(r, total, 1)) {
                if (!ctx.failed())
                    ctx.Fail("the scene expands to more than " + std::to_string(kMaxObjects) + " objects");
                return false;
            }
        // The stack is taken from the back, so roots A, B, C are pushed as C, B, A to be built in
        // file order.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(std::move(*it));
        parsed = true;
        return true;
    }

    // The scene's "objects", each with the levels it is built from.
    bool RootsOf(const Layer& scene, std::vector<Work>& out) {
        // Roots are not merged by name: two entries with the same name become two objects.
        for (const json& k : (*scene.node)["objects"]) {
            const Layer l{&k, scene.doc};
            Work root{{}, nullptr, {}, OwnName(k), {}};
            ctx.At(root.path, "", "");
            if (!k.is_object()) return Fail(l, nullptr, "", "an object must be a JSON object");
            if (!Resolve(l, root.layers, &root.prefabs)) return false;
            root.path = NameOf(root.layers);
            out.push_back(std::move(root));
        }
        return true;
    }

    bool Plan(const std::vector<Layer>& layers, std::vector<ComponentPlan>& comps) {
        // Goes from the deepest prefab up, so each level changes what those below it planned.
        // Every node here is known to be a JSON object, which was checked when the level was
        // found.
        for (const Layer& l : layers) {
            const json& node = *l.node;
            for (auto it = node.begin(); it != node.end(); ++it)
                if (!kObjectKeys.count(it.key()))
                    return Fail(l, &it.value(), it.key(),
                                it.key() == "template"
                                    ? "unknown object key (an instance names its \"prefab\")"
                                    : "unknown object key");
            // Handled before this level's own "components", so an override reaches only components
            // from lower levels, never one listed beside it.
            if (node.contains("override")) {
                const json& ov = node["override"];
                if (!ov.is_object())
                    return Fail(l, &ov, "override", "\"override\" must map component types to fields");
                for (auto it = ov.begin(); it != ov.end(); ++it) {
                    if (!it->is_object())
                        return Fail(l, &it.value(), "override",
                                    "\"override\" of '" + it.key() + "' must map fields to values");
                    // May be null for an unregistered type. The field check is then skipped, and
                    // BuildComponent reports the type itself.
                    const TypeDesc* d = TypeRegistry::Get().Find(it.key());
                    bool found = false;
                    // Every planned component of the type is changed: with two of them in the
                    // prefab, both get the new values.
                    for (ComponentPlan& c : comps) {
                        if (c.type != it.key()) continue;
                        found = true;
                        for (auto f = it->begin(); f != it->end(); ++f) {
                            if (d && f.key() != "enabled" && !d->FindField(f.key()))
                                return Fail(l, &f.value(), f.key(),
                                            "\"override\" of '" + it.key() + "' names field '" + f.key() +
                                                "' that " + it.key() + " does not have");
                            FieldValue v{&f.value(), &f.value(), l.doc};
                            // Two objects are merged key by key, and anything else is replaced.
                            // The merge makes a new value in `keep`, so the prefab's document is
                            // unchanged for its other users.
                            auto old = c.fields.find(f.key());
                            if (old != c.fields.end() && old->second.value->is_object() && f->is_object())
                                v.value =
                                    keep.emplace_back(std::make_unique<json>(Merged(*old->second.value, *f)))
                                        .get();
                            // Also adds a field that the prefab left at its default.
                            c.fields.insert_or_assign(f.key(), v);
                        }
                    }
                    if (!found)
                        return Fail(l, &it.value(), "override",
                                    "\"override\" names component '" + it.key() + "' that the prefab lacks");
                }
            }
            // Components are added, not matched by type: one type listed in both the prefab and
            // the instance gives two components.
            if (node.contains("components")) {
                const json& list = node["components"];
                if (!list.is_array()) return Fail(l, &list, "components", "\"components\" must be a list");
                for (const json& cj : list) {
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                        return Fail(l, &cj, "", "a component needs a \"type\"");
                    ComponentPlan c{cj["type"].get<std::string>(), {&cj, l.doc}, {}};
                    for (auto f = cj.begin(); f != cj.end(); ++f)
                        if (f.key() != "type")
                            c.fields.emplace(f.key(), FieldValue{&f.value(), &f.value(), l.doc});
                    comps.push_back(std::move(c));
                }
            }
        }
        return true;
    }

    bool BuildOne(Work& w) {
        ctx.At("", "", "");
        // The last level is the object's own node, the place to blame when no more exact one is
        // known.
        const Layer& self = w.layers.back();
        ctx.AtSource(&self.doc->file, self.node);
        const Layer* from = nullptr;
        const json* nameNode = Top(w.layers, "name", &from);
        const std::string rawName = nameNode && nameNode->is_string() ? nameNode->get<std::string>() : "";
        ctx.At(w.parent ? w.parent->Path() + "/" + rawName : rawName, "", "");
        if (rawName.empty()) return Fail(from ? *from : self, nameNode, "", "every object needs a \"name\"");
        // A slash separates the names of a path, so Scene::Find could not reach such an object.
        if (rawName.find('/') != std::string::npos)
            return Fail(*from, nameNode, "name", "an object name cannot hold '/'");
        std::vector<ComponentPlan> comps;
        // Runs before CreateObject, so an object with an unknown key or a bad override is never
        // created.
        if (!Plan(w.layers, comps)) return false;
        GameObject* o = scene.CreateObject(rawName, w.parent);
        ctx.At(o->Path(), "", "");
        // Each key is looked up by itself, so the position may come from the instance and the
        // rotation from its prefab. An absent key leaves the object's default.
        for (const char* k : {"tag", "layer", "active", "position", "rotation", "scale"}) {
            const json* vp = Top(w.layers, k, &from);
            if (!vp) continue;
            const json& v = *vp;
            ctx.AtSource(&from->doc->file, vp);
            ctx.AtField(k);
            const std::string key = k;
            if (key == "tag") {
                if (!v.is_string()) return ctx.Fail("expected a string"), false;
                o->SetTag(v.get<std::string>());
            } else if (key == "layer") {
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > layers::kLast)
                    return ctx.Fail("expected a layer 0-31"), false;
                o->SetLayer(v.get<int>());
            } else if (key == "active") {
                bool a = true;
                Codec<bool>::Read(v, a, ctx);
                o->activeSelf_ = a;
            } else {
                // The size limit covers position and scale but not rotation, whose angles may be
                // any size. Exactly 100000 still passes, on either side of zero.
                Vec3 p{0};
                Codec<Vec3>::Read(v, p, ctx);
                // Physics and the navigation bake lose all precision far beyond a house's size.
                if (!ctx.failed() && key != "rotation" && glm::any(glm::greaterThan(glm::abs(p), Vec3(1e5f))))
                    return ctx.Fail("expected a " + key + " within 100000 of the origin, got " + Excerpt(v)),
                           false;
                if (key == "position")
                    o->transform.SetLocalPosition(p);
                else if (key == "rotation")
                    o->transform.SetLocalEulerAngles(p);
                else
                    o->transform.SetLocalScale(p);
            }
            if (ctx.failed()) return false;
        }
        ctx.AtField("");
        // The transform, tag, layer and active flag are set by now. This matters in an activated
        // scene, where the hooks of a component run as it is added.
        for (const ComponentPlan& c : comps)
            if (!BuildComponent(*o, c)) return false;
        // Generators run once all the object's planned components are attached, and before the
        // children from the file are created.
        for (auto& c : o->components())
            if (auto* g = dynamic_cast<SceneGenerator*>(c.get())) {
                ctx.At(o->Path(), c->type().name, "");
                ctx.AtSource(&self.doc->file, self.node);
                g->Generate(scene, ctx);
                if (ctx.failed()) return false;
            }
        // Pushed in reverse, so the first child is on top. With root B waiting, building A with
        // children a1 and a2 leaves B, a2, a1: A's whole subtree is finished before B.
        for (auto it = w.kids.rbegin(); it != w.kids.rend(); ++it) {
            it->parent = o;
            stack.push_back(std::move(*it));
        }
        ++built;
        return true;
    }

    bool BuildComponent(GameObject& o, const ComponentPlan& plan) {
        ctx.At(o.Path(), plan.type, "");
        ctx.AtSource(&plan.source.doc->file, plan.source.node);
        const TypeDesc* d = TypeRegistry::Get().Find(plan.type);
        // A type that is described but has no create function gets the same error as an unknown
        // one.
        if (!d || !d->create) return ctx.Fail("unknown component type '" + plan.type + "'"), false;
        auto comp = TypeRegistry::Get().Create(*d);
        // Field readers take an untyped pointer, so it has to be the one the type's own cast
        // gives.
        void* self = d->cast(comp.get());
        for (const auto& [name, v] : plan.fields) {
            ctx.AtSource(&v.doc->file, v.at);
            ctx.AtField(name);
            // "enabled" belongs to every component and is handled here, so it needs no described
            // field.
            if (name == "enabled") {
                bool en = true;
                Codec<bool>::Read(*v.value, en, ctx);
                comp->enabled_ = en;
                if (ctx.failed()) return false;
                continue;
            }
            const FieldDesc* f = d->FindField(name);
            if (!f) return ctx.Fail("unknown field"), false;
            f->read(self, *v.value, ctx);
            if (ctx.failed()) return false;
        }
        // Attached only when all fields are read, so hooks that run on adding see the loaded
        // values. After a failed field the component is freed without having been part of the
        // object.
        o.AddComponent(std::move(comp));
        return true;
    }

    // A value of an unexpected kind that a check missed makes the JSON library throw; it fails the load
    // like any other error instead of escaping into the frame loop.
    template <class F>
    bool Guarded(F&& step) {
        try {
            return step();
        } catch (const json::exception& e) {
            // An error that is already recorded is kept, since it names the place more exactly
            // than the exception does.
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
        // Marks the build finished, so a later Step returns at once and progress reads 1.
        done_ = true;
        return false;
    }
    return ParseText(text);
}

// The scene has to be the first document added, because sceneDoc takes the front of the list.
// Start runs only if the text parsed.
bool SceneBuild::ParseText(const std::string& text) {
    if (!impl_->AddDoc(impl_->file, text) || !impl_->Guarded([&] { return impl_->Start(); })) {
        done_ = true;
        return false;
    }
    return true;
}

// True means finished, whether built or failed, so the caller has to look at error(). The limit
// counts objects listed in the file and its prefabs, not those a generator makes.
bool SceneBuild::Step(size_t maxObjects) {
    if (done_) return true;
    if (!impl_->parsed) {
        done_ = true;
        return true;
    }
    for (size_t i = 0; i < maxObjects && !impl_->stack.empty(); ++i) {
        // Moved out before the pop, because BuildOne pushes the children onto the same stack and
        // may reallocate it.
        Work w = std::move(impl_->stack.back());
        impl_->stack.pop_back();
        if (!impl_->Guarded([&] { return impl_->BuildOne(w); })) {
            done_ = true;
            return true;
        }
    }
    // Deferred work waits until every object of the file exists, so it can refer to objects listed
    // later. A scene with no objects gets here on its first step.
    if (impl_->stack.empty()) {
        impl_->ctx.At("", "", "");
        // The comma gives Guarded the bool it needs; a failure in the deferred work is seen
        // through error().
        impl_->Guarded([&] { return impl_->ctx.RunDeferred(), true; });
        done_ = true;
    }
    return done_;
}

// With 50 of 200 objects built this is 0.25. Before parsing the total is zero, which reads as 0,
// and a failed build reads as 1.
float SceneBuild::progress() const {
    if (done_) return 1.0f;
    return impl_->total ? static_cast<float>(impl_->built) / static_cast<float>(impl_->total) : 0.0f;
}

const Error& SceneBuild::error() const {
    return impl_->ctx.failure();
}

Error BuildScene(EngineCore& engine, Scene& scene, const std::string& file) {
    SceneBuild b(engine, scene, file);
    // No limit on the objects, so one call finishes the build. If parsing failed, the error is
    // already in the context.
    if (b.Parse()) b.Step(SIZE_MAX);
    return b.error();
}

Error BuildSceneFromText(EngineCore& engine, Scene& scene, const std::string& text, const std::string& name) {
    // `name` serves as the file in errors, and its parent folder is where prefab files are looked
    // for.
    SceneBuild b(engine, scene, name);
    if (b.ParseText(text)) b.Step(SIZE_MAX);
    return b.error();
}

}  // namespace eng
