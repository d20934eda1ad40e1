"""A kitchen counter 3 m long (along Z), 0.9 m deep and 0.9 m tall: a worn tiled top, cupboard doors on
both long sides with dark handles, a kick board."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("counter", seed=53)


def tiles(u, v, rng):
    if (u * 8) % 1.0 < 0.08 or (v * 4) % 1.0 < 0.08:
        return (0.45, 0.43, 0.4)
    return (0.78, 0.76, 0.7) if (int(u * 8) + int(v * 4)) % 2 else (0.72, 0.7, 0.64)


top = k.tile("top", tiles, 4, 2)
door = k.tile("door", c.panels((0.6, 0.58, 0.5), rows=1, cols=3, margin=0.1, vertical=True), 4, 2)
side = k.tile("side", c.Tiles.noise((0.55, 0.53, 0.46), 0.04, 1))
kick = k.tile("kick", c.Tiles.flat((0.12, 0.1, 0.09)))
k.box((0, 0.88, 0), (0.9, 0.04, 3.0), top)
k.box((0, 0.48, 0), (0.86, 0.76, 2.96), {"right": door, "left": door, "rest": side})
k.box((0, 0.05, 0), (0.8, 0.1, 2.9), kick)
c.prop(k, out, preview)
