"""An old sea chest 1 m long, 0.6 m deep and 0.6 m tall: planked sides bound with iron straps, a flat
lid, an iron hasp and two rope handles."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("chest", seed=57)


def planks(u, v, rng):
    col = c.Tiles.grain((0.45, 0.3, 0.18), dark=0.75, every=5)(u, v, rng)
    if int(v * 32) % 8 == 0:
        return c.shade(col, 0.6)
    return col


wood = k.tile("planks", planks, 2, 1)
iron = k.tile("iron", c.Tiles.noise((0.2, 0.19, 0.2), 0.15))
rope = k.tile("rope", c.Tiles.grain((0.55, 0.45, 0.3), dark=0.6, every=2))
k.box((0, 0.25, 0), (1.0, 0.5, 0.6), wood)
k.box((0, 0.55, 0), (1.02, 0.1, 0.62), wood)
for x in (-0.35, 0.35):
    k.box((x, 0.3, 0), (0.05, 0.6, 0.62), iron)
k.box((0, 0.45, 0.305), (0.08, 0.14, 0.02), iron)
for x in (-0.51, 0.51):
    k.torus((x, 0.32, 0), 0.06, 0.012, rope, segments=6, sides=3, rot=(0, 0, 90), arc=180, start=90)
c.prop(k, out, preview)
