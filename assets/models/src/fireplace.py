"""A stone fireplace 1.7 m wide facing +Z, up to its mantel shelf (the chimney breast above is a model
of its own): a hearth, two jambs and a lintel of rough blocks, a wooden mantel, a sooty firebox with logs
laid ready on the grate. The firebox centre is at (0, 0.35, 0)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("fireplace", seed=48)


def blocks(u, v, rng):
    row = int(v * 8)
    off = 0.5 if row % 2 else 0.0
    if (v * 8) % 1.0 < 0.1 or ((u * 4 + off) % 1.0) < 0.06:
        return (0.2, 0.19, 0.18)  # mortar
    k_ = 0.8 + 0.2 * (((int(u * 4 + off) * 5 + row * 3) % 4) / 3)
    return c.shade((0.5, 0.48, 0.44), k_)


stone = k.tile("stone", blocks, 2, 2)
mantel = k.tile("mantel", c.Tiles.grain((0.5, 0.36, 0.22)), 2, 1)
soot = k.tile("soot", c.Tiles.flat((0.04, 0.03, 0.03)))
bark = k.tile("bark", c.Tiles.grain((0.4, 0.28, 0.18), dark=0.6, every=2))
grate = k.tile("grate", c.Tiles.flat((0.12, 0.1, 0.09)))
k.box((0, 0.06, 0.15), (1.7, 0.12, 0.7), stone)
for x in (-0.62, 0.62):
    k.box((x, 0.62, 0), (0.36, 1.0, 0.5), stone)
k.box((0, 1.22, 0), (1.7, 0.3, 0.52), stone)
k.box((0, 1.4, 0.05), (1.9, 0.07, 0.62), mantel)
k.box((0, 0.65, -0.2), (0.9, 1.0, 0.1), soot)
k.box((0, 0.65, 0), (0.9, 0.08, 0.5), soot)
k.box((0, 0.13, 0.05), (0.7, 0.03, 0.35), grate)
k.cylinder((-0.1, 0.2, 0.05), 0.055, 0.6, bark, segments=6, rot=(0, 20, 90))
k.cylinder((0.12, 0.2, 0.0), 0.05, 0.55, bark, segments=6, rot=(0, -25, 90))
k.cylinder((0, 0.3, 0.02), 0.045, 0.5, bark, segments=6, rot=(0, 80, 90))
c.prop(k, out, preview)
