/*
 * Converts a Sprite to and from scene JSON; null and the empty name stand for each other both
 * ways, and a value of another type is reported as a failure.
 */
#include <nlohmann/json.hpp>

#include "platform/uikit/UI.h"

namespace eng {

void ReadSprite(const json& j, void* sprite, LoadContext& c) {
    Sprite& v = *static_cast<Sprite*>(sprite);
    if (j.is_null())
        v.name.clear();
    else if (j.is_string())
        v.name = j.get<std::string>();
    else
        c.Fail("expected a sprite name, got " + Excerpt(j));
}

json WriteSprite(const void* sprite) {
    const Sprite& s = *static_cast<const Sprite*>(sprite);
    return s.name.empty() ? json(nullptr) : json(s.name);
}

}  // namespace eng
