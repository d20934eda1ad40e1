"""A dark portrait in a gilt frame, facing +Z: a pale gaunt face in black clothes on a murky ground,
its eyes scratched out."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("painting", seed=39)


def portrait(u, v, rng):
    col = c.shade((0.16, 0.13, 0.1), 0.9 + 0.1 * ((int(u * 8) + int(v * 8)) % 2))
    du, dv = (u - 0.5) / 0.17, (v - 0.62) / 0.22
    if du * du + dv * dv < 1.0:
        col = (0.55, 0.48, 0.38)  # the face
        for ex in (-0.45, 0.45):
            if (du - ex) ** 2 + (dv - 0.15) ** 2 * 3 < 0.05:
                return (0.02, 0.02, 0.02)  # scratched-out eyes
        if abs(du) < 0.35 and abs(dv + 0.5) < 0.06:
            return (0.2, 0.08, 0.06)
    if v < 0.42 and abs(u - 0.5) < 0.32 - (0.42 - v) * -0.6:
        col = (0.05, 0.05, 0.06)  # the shoulders
    return col


canvas = k.tile("portrait", portrait, 2, 3)
gilt = k.tile("gilt", c.Tiles.noise((0.58, 0.44, 0.16), 0.15))
k.box((0, 0, 0.0), (0.7, 0.9, 0.03), {"front": canvas, "rest": gilt})
for y in (-0.46, 0.46):
    k.box((0, y, -0.005), (0.78, 0.06, 0.04), gilt)
for x in (-0.37, 0.37):
    k.box((x, 0, -0.005), (0.04, 0.86, 0.04), gilt)
c.prop(k, out, preview)
