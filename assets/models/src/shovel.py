"""A shovel standing on its blade: a rusted pointed blade, a wooden shaft, a loop grip at the top."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("shovel", seed=7)


def blade(u, v, rng):
    rust = rng.random() < 0.35 + 0.4 * (1 - v)
    return c.shade((0.45, 0.24, 0.12) if rust else (0.5, 0.5, 0.52), 0.85 + 0.15 * rng.randint(0, 1))


iron = k.tile("blade", blade)
wood = k.tile("wood", c.Tiles.grain((0.55, 0.38, 0.2)))
k.polygon((0, 0, 0), [(0.0, -0.23), (0.11, -0.15), (0.11, 0.02), (0.03, 0.06), (-0.03, 0.06), (-0.11, 0.02),
                      (-0.11, -0.15)], 0.006, iron)
k.cylinder((0, 0.06, 0), 0.022, 0.06, iron, segments=6)
k.cylinder((0, 0.46, 0), 0.016, 0.76, wood, segments=6)
k.torus((0, 0.876, 0), 0.048, 0.012, wood, segments=8, sides=4, rot=(90, 0, 0))
c.prop(k, out, preview)
