"""A wooden crate, a 0.8 m cube standing on its origin: planked sides framed by battens, a brace
across the front and back, and a stencilled mark."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("crate", seed=35)


def planks(u, v, rng):
    col = c.Tiles.grain((0.62, 0.47, 0.3), dark=0.8, every=6)(u, v, rng)
    if int(v * 32) % 8 == 0:
        return c.shade(col, 0.55)  # the gaps between planks
    if 0.35 < u < 0.65 and 0.4 < v < 0.6 and (int(u * 32) % 3 == 0 or int(v * 32) % 4 == 0):
        return (0.2, 0.12, 0.08)  # a stencil
    return col


side = k.tile("planks", planks, 2, 2)
batten = k.tile("batten", c.Tiles.grain((0.5, 0.36, 0.22)))
k.box((0, 0.4, 0), (0.79, 0.79, 0.79), side)
k.box((0, 0.06, 0), (0.8, 0.08, 0.8), batten)
k.box((0, 0.74, 0), (0.8, 0.08, 0.8), batten)
for x in (-0.36, 0.36):
    k.box((x, 0.4, 0), (0.08, 0.6, 0.8), batten)
k.box((0, 0.4, 0.4), (0.72, 0.08, 0.004), batten, rot=(0, 0, 38))
k.box((0, 0.4, -0.4), (0.72, 0.08, 0.004), batten, rot=(0, 0, -38))
c.prop(k, out, preview)
