"""A basement workbench 1.6 m long (along Z), 0.8 m deep and 0.9 m tall: a scarred thick top, stout legs,
a low shelf with a crate on it, a vice under the top at one end."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("workbench", seed=51)


def top_(u, v, rng):
    col = c.Tiles.grain((0.5, 0.38, 0.25), dark=0.7, every=4)(u, v, rng)
    if (int(u * 64) * 7 + int(v * 16) * 13) % 23 == 0:
        return (0.15, 0.1, 0.07)  # gouges and burns
    return col


top = k.tile("top", top_, 4, 2)
wood = k.tile("wood", c.Tiles.grain((0.42, 0.3, 0.2)))
iron = k.tile("iron", c.Tiles.noise((0.24, 0.24, 0.26), 0.15))
k.box((0, 0.86, 0), (0.8, 0.08, 1.6), top)
for x in (-0.34, 0.34):
    for z in (-0.72, 0.72):
        k.box((x, 0.41, z), (0.08, 0.82, 0.08), wood)
k.box((0, 0.2, 0), (0.7, 0.03, 1.44), wood)
k.box((0, 0.32, -0.3), (0.5, 0.2, 0.4), wood)
k.box((0.3, 0.84, 0.62), (0.16, 0.1, 0.1), iron)
k.box((0.3, 0.84, 0.74), (0.16, 0.1, 0.04), iron)
k.cylinder((0.3, 0.84, 0.68), 0.008, 0.24, iron, segments=4, rot=(90, 0, 0))
c.prop(k, out, preview)
