"""A box of matches 5 x 3.6 x 1.8 cm: a red label with a pale flame on top, brown striking sides."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("matches", seed=8)


def label(u, v, rng):
    dx, dy = (u - 0.5) / 0.16, (v - 0.45) / 0.3
    if dx * dx + dy * dy * (1.6 - v) < 1.0:
        return (0.95, 0.8, 0.3)  # the flame
    if u < 0.08 or u > 0.92 or v < 0.1 or v > 0.9:
        return (0.9, 0.85, 0.7)  # the border
    return (0.7, 0.1, 0.06)


top = k.tile("label", label)
side = k.tile("striker", c.Tiles.noise((0.33, 0.2, 0.12), 0.2))
k.box((0, 0.01, 0.0005), (0.05, 0.018, 0.037), {"top": top, "bottom": top, "rest": side})
c.prop(k, out, preview)
