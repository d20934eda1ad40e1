#pragma once
#include <string>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// A room of the house as a player learns it: the line that names it in the tips, the box of the world it
/// covers and the landmark that tells it from its neighbours.
class HouseRoom final : public eng::Component {
public:
    std::string roomKeyName;  // localization entry of the tips' line that sends the player here
    eng::Vec3 areaMin{0}, areaMax{0};
    eng::Ref<eng::GameObject> landmark;

    /// Whether the world point `p` lies in the room's box, faces included.
    bool Contains(eng::Vec3 p) const;

    static void Describe(eng::TypeInfo<HouseRoom>& t);
};
