"""The bath's still water, 1.6 x 0.6 m, its surface at the origin: dark and murky, a pale scum at the
edges. It sinks out of sight when the valve drains the bath."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("water", seed=56)


def murk(u, v, rng):
    edge = min(u, v, 1 - u, 1 - v)
    if edge < 0.06:
        return (0.35, 0.38, 0.3)
    return c.shade((0.12, 0.18, 0.17), 0.85 + 0.15 * ((int(u * 16) + int(v * 8) * 2) % 3) / 2)


surface = k.tile("water", murk, 2, 1)
k.box((0, -0.01, 0), (1.6, 0.02, 0.6), {"top": surface, "rest": None})
c.prop(k, out, preview)
