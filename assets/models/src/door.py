"""A panelled wooden door hinged at its origin on the left edge, 0.9 m wide, 2.05 m tall, 5 cm thick,
closing along +X; brass knobs on both faces at x 0.8, a keyhole plate under the front one. The wood is
pale so that each door's own colour in the scene tints it."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("door", seed=11)
face = k.tile("face", c.panels((0.85, 0.68, 0.5), rows=2, margin=0.14), 2, 4)
edge = k.tile("edge", c.Tiles.grain((0.7, 0.55, 0.4)))
brass = k.tile("brass", c.Tiles.noise((0.72, 0.55, 0.24), 0.15))
plate = k.tile("plate", lambda u, v, rng: (0.05, 0.04, 0.04) if abs(u - 0.5) < 0.18 and 0.25 < v < 0.7
               else (0.66, 0.5, 0.22))
k.box((0.45, 1.025, 0), (0.9, 2.05, 0.05), {"front": face, "back": face, "rest": edge})
for z in (0.045, -0.045):
    k.lathe((0.8, 1.0, z), [(0.006, -0.02), (0.012, -0.012), (0.03, 0.0), (0.022, 0.012)], brass, segments=6,
            rot=(90 if z > 0 else -90, 0, 0))
k.cylinder((0.8, 1.0, 0), 0.008, 0.08, brass, segments=4, rot=(90, 0, 0))
k.box((0.8, 0.9, 0.027), (0.04, 0.08, 0.006), plate)
c.prop(k, out, preview)
