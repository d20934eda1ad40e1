"""A brass key plate 0.14 x 0.18 m facing +Z, a dark keyhole in the middle and four screw heads."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("keyslot", seed=24)


def plate(u, v, rng):
    if (u - 0.5) ** 2 / 0.004 + (v - 0.58) ** 2 / 0.004 < 1.0 or (abs(u - 0.5) < 0.04 and 0.35 < v < 0.6):
        return (0.03, 0.02, 0.02)  # the keyhole
    if min(u, v, 1 - u, 1 - v) < 0.06:
        return (0.5, 0.37, 0.14)  # a bevelled rim
    for sx in (0.15, 0.85):
        for sy in (0.1, 0.9):
            if (u - sx) ** 2 + (v - sy) ** 2 < 0.0025:
                return (0.35, 0.3, 0.2)
    return c.shade((0.72, 0.55, 0.24), 0.92 + 0.08 * rng.randint(0, 1))


face = k.tile("plate", plate, 1, 1)
edge = k.tile("edge", c.Tiles.noise((0.55, 0.42, 0.18)))
k.box((0, 0, 0), (0.14, 0.18, 0.02), {"front": face, "rest": edge}, taper=1.0)
c.prop(k, out, preview)
