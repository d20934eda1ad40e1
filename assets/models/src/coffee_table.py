"""A low coffee table 1.2 x 0.6 m and 0.45 m tall, its dark top ringed by cup stains, on four square legs
with a shelf between them."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("coffee_table", seed=50)


def top_(u, v, rng):
    col = c.Tiles.grain((0.4, 0.27, 0.17), dark=0.75, every=5)(u, v, rng)
    for cu, cv in ((0.3, 0.4), (0.7, 0.6)):
        if abs(math.hypot((u - cu) * 2, v - cv) - 0.12) < 0.02:
            return c.shade(col, 0.7)
    return col


top = k.tile("top", top_, 2, 1)
wood = k.tile("wood", c.Tiles.grain((0.34, 0.23, 0.15)))
k.box((0, 0.43, 0), (1.2, 0.04, 0.6), top)
k.box((0, 0.12, 0), (1.06, 0.025, 0.48), wood)
for x in (-0.56, 0.56):
    for z in (-0.26, 0.26):
        k.box((x, 0.205, z), (0.05, 0.41, 0.05), wood)
c.prop(k, out, preview)
