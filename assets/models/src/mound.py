"""A mound of dug earth 1.2 x 1 m, half buried (its centre at floor level): a lumpy dome of dark soil
with stones in it."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("mound", seed=46)


def soil(u, v, rng):
    r = (int(u * 32) * 13 + int(v * 16) * 7) % 11
    if r == 0:
        return (0.42, 0.4, 0.36)  # a stone
    return (0.3, 0.22, 0.15) if r % 3 else (0.22, 0.16, 0.11)


dirt = k.tile("soil", soil, 2, 1)
prof = [(0.6, -0.02), (0.56, 0.07), (0.46, 0.15), (0.32, 0.21), (0.15, 0.245), (0.0, 0.25)]
k.lathe((0, 0, 0), prof, dirt, segments=10, scale=(1, 1, 0.5 / 0.6))
c.prop(k, out, preview)
