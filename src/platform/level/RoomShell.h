#pragma once
#include <array>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/Material.h"

namespace eng {

/// A doorway or a window in one wall of a room.
struct RoomOpening {
    enum class Wall { North, South, East, West };  // +z, -z, +x, -x
    Wall wall = Wall::North;
    float at =
        0;  // its middle along the wall, in the room's coordinates: x on north and south, z on east and west
    float width = 1.2f;
    float height = 2.1f;
    float sill = 0;  // its bottom above the floor: 0 for a doorway
    static void Describe(TypeInfo<RoomOpening>& t);
};

/// The walls, floor and ceiling of a box-shaped room, built as the scene loads: boxes with colliders (so
/// the navigation bake and the view ray meet them) drawn in the room's own looks, cut around the openings.
/// Walls stand on the room's sides, `wallThickness` thick, centred on the side's line; the floor's top is
/// at min.y and the ceiling's underside at max.y. Where a side lies on a wall that a room built earlier
/// owns, that wall stays the only one with a collider: this room gets a thin skin of its own look on its
/// side, cut around the other room's openings there (so a doorway is listed once, by the room that owns
/// the wall). Rooms are placed, not turned.
class RoomShell final : public Component, public SceneGenerator {
public:
    Vec3 min{0}, max{0};
    float wallThickness = 0.2f;
    bool floor = true;
    bool ceiling = true;
    Material wallLook = Look("wallpaper", 2, 0.6f);
    Material floorLook = Look("floorboards", 1, 0.5f);
    Material ceilingLook = Look("plaster", 9, 0.5f, {0.7f, 0.7f, 0.7f, 1});
    std::vector<RoomOpening> openings;

    void Generate(Scene& scene, LoadContext& ctx) override;

    static void Describe(TypeInfo<RoomShell>& t);

private:
    static Material Look(const char* texture, int seed, float tiling, Vec4 color = Vec4(1));
    // Which sides lie on another room's wall, once generated (a later room looks here for the owner).
    std::array<bool, 4> skinned_{};
};

}  // namespace eng

HE_ENUM_NAMES(eng::RoomOpening::Wall, "North", "South", "East", "West");
