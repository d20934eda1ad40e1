/*
 * Tests a point against an axis-aligned box whose faces count as inside; a box with min above max
 * on an axis contains nothing.
 */
#include "tips/Room.h"

bool Room::Contains(eng::Vec3 p) const {
    for (int i = 0; i < 3; ++i)
        if (p[i] < areaMin[i] || p[i] > areaMax[i]) return false;
    return true;
}

void Room::Describe(eng::TypeInfo<Room>& t) {
    t.Field<&Room::roomKeyName>("roomKeyName")
        .Field<&Room::areaMin>("areaMin")
        .Field<&Room::areaMax>("areaMax")
        .Field<&Room::landmark>("landmark");
}

HE_REGISTER_COMPONENT(Room)
