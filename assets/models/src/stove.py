"""A cream enamel kitchen stove 0.9 m tall facing +Z: a black hob with four rings, a splash-back, an oven
door with a steel rail, four knobs, and a dented pot on the back ring."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("stove", seed=38)
enamel = k.tile("enamel", c.Tiles.noise((0.8, 0.77, 0.68), 0.04, 1))


def hob(u, v, rng):
    for cu in (0.27, 0.73):
        for cv in (0.27, 0.73):
            r = math.hypot(u - cu, v - cv)
            if r < 0.2 and (r > 0.15 or r < 0.06 or 0.1 < r < 0.12):
                return (0.22, 0.22, 0.23)
    return (0.07, 0.07, 0.07)


top = k.tile("hob", hob, 2, 2)


def oven(u, v, rng):
    if 0.2 < u < 0.8 and 0.35 < v < 0.75:
        return (0.05, 0.05, 0.05)  # the oven window
    return c.shade((0.8, 0.77, 0.68), 0.9)


door = k.tile("oven", oven, 2, 2)
steel = k.tile("steel", c.Tiles.noise((0.55, 0.55, 0.58), 0.1))
black = k.tile("black", c.Tiles.flat((0.1, 0.1, 0.1)))
k.box((0, 0.43, 0), (0.72, 0.86, 0.62), enamel)
k.box((0, 0.875, 0), (0.74, 0.03, 0.64), {"top": top, "rest": black})
k.box((0, 1.05, -0.3), (0.74, 0.34, 0.04), enamel)
k.box((0, 0.4, 0.312), (0.56, 0.44, 0.01), {"front": door, "rest": enamel})
k.cylinder((0, 0.67, 0.34), 0.012, 0.5, steel, segments=4, rot=(0, 0, 90))
for x in (-0.24, -0.08, 0.08, 0.24):
    k.cylinder((x, 0.77, 0.32), 0.0225, 0.03, black, segments=6, rot=(90, 0, 0))
k.lathe((0.17, 0.9, 0.15), [(0.1, 0.0), (0.12, 0.04), (0.12, 0.15), (0.125, 0.16)], steel, segments=8)
k.box((0.17, 1.065, 0.3), (0.03, 0.02, 0.16), black)
c.prop(k, out, preview)
