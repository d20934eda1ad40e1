"""A worn three-seat sofa 2.2 m wide, 0.9 m deep and 0.8 m tall, facing +Z: faded green cloth, three
sagging seat cushions, a high back, rolled arms, short dark feet."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("sofa", seed=54)


def cloth(u, v, rng):
    k_ = 0.9 if (int(u * 16) + int(v * 16)) % 2 else 1.0
    if (int(u * 16) * 5 + int(v * 16) * 3) % 17 == 0:
        k_ *= 0.6  # threadbare patches
    return c.shade((0.25, 0.32, 0.24), k_)


fabric = k.tile("cloth", cloth)
feet = k.tile("feet", c.Tiles.flat((0.1, 0.07, 0.05)))
k.box((0, 0.25, 0), (2.0, 0.3, 0.86), fabric)
for x in (-0.62, 0.0, 0.62):
    k.box((x, 0.46, 0.06), (0.6, 0.12, 0.7), fabric, taper=0.96)
k.box((0, 0.55, -0.33), (2.0, 0.5, 0.18), fabric, rot=(-6, 0, 0))
for x in (-1.0, 1.0):
    k.box((x, 0.36, 0), (0.2, 0.52, 0.88), fabric)
    k.cylinder((x, 0.62, 0), 0.1, 0.88, fabric, segments=6, rot=(90, 0, 0))
for x in (-0.95, 0.95):
    for z in (-0.36, 0.36):
        k.box((x, 0.05, z), (0.06, 0.1, 0.06), feet)
c.prop(k, out, preview)
