/*
 * Tests points against an axis-aligned world box. A point on a face shared by two rooms lies in
 * both, and if areaMin exceeds areaMax on any axis the box contains nothing.
 */
#include "game/tips/HouseRoom.h"

bool HouseRoom::Contains(eng::Vec3 p) const {
    for (int i = 0; i < 3; ++i)
        if (p[i] < areaMin[i] || p[i] > areaMax[i]) return false;
    return true;
}

void HouseRoom::Describe(eng::TypeInfo<HouseRoom>& t) {
    t.Field<&HouseRoom::roomKeyName>("roomKeyName")
        .Field<&HouseRoom::areaMin>("areaMin")
        .Field<&HouseRoom::areaMax>("areaMax")
        .Field<&HouseRoom::landmark>("landmark");
}
