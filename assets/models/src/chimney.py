"""The stone chimney breast above the fireplace's mantel, 1.1 x 0.9 x 0.4 m, centred on its origin:
rough blocks darkened by smoke towards the bottom."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("chimney", seed=49)


def blocks(u, v, rng):
    row = int(v * 6)
    off = 0.5 if row % 2 else 0.0
    if (v * 6) % 1.0 < 0.1 or ((u * 4 + off) % 1.0) < 0.06:
        return (0.18, 0.17, 0.16)
    k_ = (0.7 + 0.2 * v) * (0.85 + 0.15 * (((int(u * 4 + off) * 5 + row * 3) % 4) / 3))
    return c.shade((0.5, 0.48, 0.44), k_)


stone = k.tile("stone", blocks, 2, 2)
k.box((0, 0, 0), (1.1, 0.9, 0.4), stone)
c.prop(k, out, preview)
