/*
 * Finds objects and components by text and gives a reason when there is none. Each object lookup
 * first tries the search of the scene or engine; an ambiguous name ends it there, and only a plain
 * miss gathers the root objects and goes to Missing. That walks the path again to learn how far it
 * matches. LookupComponent builds on an object already found and passes on the object's own miss
 * unchanged.
 */
#include "platform/core/Lookup.h"

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineCore.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"

namespace eng {

namespace {

using FoundObject = Found<GameObject>;

template <class T>
Found<T> Hit(T* value) {
    return {value, LookupMiss::None, {}};
}

FoundObject Ambiguous(const std::string& ref) {
    return {nullptr, LookupMiss::Ambiguous,
            "object name '" + ref + "' is ambiguous: several objects have that name"};
}

// A path that names nothing is explained by its deepest part that does exist, which is where a typo or a
// renamed object usually is.
FoundObject Missing(const std::vector<GameObject*>& roots, const std::string& ref) {
    FoundObject f{nullptr, LookupMiss::NoObject, "no object '" + ref + "'"};
    // A bare name has no parts to match one by one, so there is nothing more to explain.
    if (ref.find('/') == std::string::npos) return f;
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
        const size_t slash = ref.find('/', from);
        // For the last part slash is npos, which makes the length larger than what remains, and
        // substr then stops at the end of the text.
        parts.push_back(ref.substr(from, slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    const GameObject* deepest = nullptr;
    size_t depth = 0;
    // Siblings may share a name, so every branch that matches so far is followed.
    auto walk = [&](auto& self, const GameObject& o, size_t matched) -> void {
        // Strictly greater, so among branches that match equally far the first one visited is
        // reported.
        if (matched > depth) deepest = &o, depth = matched;
        if (matched == parts.size()) return;
        for (const GameObject* c : o.children())
            if (c->IsAlive() && c->name == parts[matched]) self(self, *c, matched + 1);
    };
    for (const GameObject* r : roots)
        if (r->name == parts[0]) walk(walk, *r, 1);
    // For "a/b/x" where "a/b" exists but has no "x", depth is 2 and parts[2] is "x", giving "no
    // object 'a/b/x': 'a/b' has no child 'x'".
    f.why += deepest ? ": '" + deepest->Path() + "' has no child '" + parts[depth] + "'"
                     : ": no top-level object is named '" + parts[0] + "'";
    return f;
}

}  // namespace

Found<GameObject> LookupObject(const Scene& scene, const std::string& ref) {
    bool ambiguous = false;
    if (GameObject* o = scene.Find(ref, &ambiguous)) return Hit(o);
    if (ambiguous) return Ambiguous(ref);
    return Missing(scene.Roots(), ref);
}

Found<GameObject> LookupObject(const Scene& first, const Scene& then, const std::string& ref) {
    bool ambiguous = false;
    // The order matters: a hit or an ambiguous name in the first scene settles the lookup, so a
    // name found once in each scene yields the first scene's object and is not ambiguous.
    for (const Scene* s : {&first, &then}) {
        if (GameObject* o = s->Find(ref, &ambiguous)) return Hit(o);
        if (ambiguous) return Ambiguous(ref);
    }
    std::vector<GameObject*> roots = first.Roots();
    for (GameObject* r : then.Roots()) roots.push_back(r);
    return Missing(roots, ref);
}

Found<GameObject> LookupObject(const EngineCore& engine, const std::string& ref) {
    bool ambiguous = false;
    if (GameObject* o = engine.FindObject(ref, &ambiguous)) return Hit(o);
    if (ambiguous) return Ambiguous(ref);
    std::vector<GameObject*> roots;
    for (const Scene* s : engine.scenes())
        for (GameObject* r : s->Roots()) roots.push_back(r);
    return Missing(roots, ref);
}

Found<Component> LookupComponent(const GameObject& obj, const std::string& type) {
    // With several components of the same type, the first living one in the object's list is
    // returned.
    for (auto& c : obj.components())
        if (c->IsAlive() && c->described() && c->type().name == type) return Hit(c.get());
    Found<Component> f{nullptr, LookupMiss::NoComponent,
                       "object '" + obj.Path() + "' has no component '" + type + "'"};
    // Tells a misspelt or unregistered type apart from a known one that this object merely lacks.
    if (!TypeRegistry::Get().Find(type)) f.why += " (no component type has that name)";
    return f;
}

Found<Component> LookupComponent(const EngineCore& engine, const std::string& ref, const std::string& type) {
    const Found<GameObject> o = LookupObject(engine, ref);
    if (!o) return {nullptr, o.miss, o.why};
    return LookupComponent(*o.value, type);
}

}  // namespace eng
