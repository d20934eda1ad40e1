"""A handwritten A4 sheet lying flat: yellowed paper, lines of brown ink, a fold."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("note", seed=47)


def paper(u, v, rng):
    if abs(v - 0.5) < 0.01:
        return (0.7, 0.66, 0.52)  # the fold
    line = int(v * 40)
    if 0.1 < u < 0.9 and line % 3 == 0 and 0.08 < v < 0.92 and (int(u * 40) * 7 + line) % 9:
        return (0.3, 0.2, 0.12)
    return (0.86, 0.82, 0.68)


sheet = k.tile("paper", paper, 2, 3)
k.box((0, 0.001, 0), (0.21, 0.002, 0.297), {"top": sheet, "bottom": sheet, "rest": sheet})
c.prop(k, out, preview)
