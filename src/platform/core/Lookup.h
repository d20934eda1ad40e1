#pragma once
#include <string>

namespace eng {

class Component;
class EngineCore;
class GameObject;
class Scene;

/// What a lookup found, or why it found nothing, in words a scene author or a script writer can act on:
/// "no object 'Hall/Tabel': 'Hall' has no child 'Tabel'", "object name 'Twin' is ambiguous: ...",
/// "object 'Hall/Lamp' has no component 'Ligth' (no component type has that name)".
enum class LookupMiss : unsigned char { None, NoObject, Ambiguous, NoComponent };

template <class T>
struct Found {
    T* value = nullptr;
    LookupMiss miss = LookupMiss::None;
    std::string why;  // empty when found

    explicit operator bool() const { return value != nullptr; }
    T* operator->() const { return value; }
};

/// An object of `scene` by "a/b/c" path from a root, or by a name no other live object of it has.
Found<GameObject> LookupObject(const Scene& scene, const std::string& pathOrName);
/// In `first`, else in `then` (a scene being loaded, then the objects that survive scene loads).
Found<GameObject> LookupObject(const Scene& first, const Scene& then, const std::string& pathOrName);
/// The same over every loaded scene: a name found in two scenes is ambiguous too.
Found<GameObject> LookupObject(const EngineCore& engine, const std::string& pathOrName);
/// The live component of `obj` whose described type is named `type`.
Found<Component> LookupComponent(const GameObject& obj, const std::string& type);
/// An object of any loaded scene and its component of that type, the first miss saying which was missing.
Found<Component> LookupComponent(const EngineCore& engine, const std::string& pathOrName,
                                 const std::string& type);

}  // namespace eng
