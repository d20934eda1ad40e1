"""A child's rocking horse 1 m long facing +Z, its paint flaking: a dappled white body on four splayed
legs and two curved red rockers, a dark mane and tail, a red saddle, black glass eyes."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("rocking_horse", seed=43)


def dapple(u, v, rng):
    spot = ((int(u * 16) * 7 + int(v * 16) * 5) % 9) == 0
    return (0.5, 0.48, 0.44) if spot else (0.84, 0.82, 0.74)


coat = k.tile("coat", dapple)
red = k.tile("red", c.Tiles.grain((0.5, 0.2, 0.12)))
mane = k.tile("mane", c.Tiles.grain((0.12, 0.08, 0.06), dark=0.6, every=2, vertical=True))
saddle = k.tile("saddle", c.Tiles.noise((0.55, 0.08, 0.06), 0.1))
eye = k.tile("eye", c.Tiles.flat((0.02, 0.02, 0.02)))
for x in (-0.17, 0.17):
    for i in range(5):
        a = math.radians(-24 + 12 * i)
        k.box((x, 0.05 + (1 - math.cos(a)) * 1.0, math.sin(a) * 0.98), (0.04, 0.05, 0.2), red,
              rot=(-math.degrees(a), 0, 0))
for sx in (-1, 1):
    for sz in (-1, 1):
        k.box((0.1 * sx, 0.3, 0.22 * sz), (0.05, 0.44, 0.05), coat, rot=(12 * sz, 0, -18 * sx))
k.box((0, 0.58, 0), (0.24, 0.26, 0.62), coat, taper=0.85)
k.box((0, 0.86, 0.3), (0.15, 0.36, 0.16), coat, rot=(20, 0, 0))
k.box((0, 0.98, 0.42), (0.13, 0.13, 0.24), coat)
k.box((0, 0.9, 0.24), (0.05, 0.4, 0.08), mane, rot=(20, 0, 0))
k.box((0, 0.72, 0.0), (0.26, 0.04, 0.22), saddle)
k.box((0, 0.55, -0.36), (0.05, 0.3, 0.06), mane, rot=(-30, 0, 0))
for x in (-0.07, 0.07):
    k.box((x, 1.02, 0.5), (0.025, 0.025, 0.01), eye)
c.prop(k, out, preview)
