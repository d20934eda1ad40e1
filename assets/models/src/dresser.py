"""A chest of drawers 1 m tall, its front face at z 0: a carcass under an overhanging top on a dark
plinth, three panelled drawer fronts with brass knobs (the one that opens is a drawer of its own)."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("dresser", seed=14)
wood = k.tile("wood", c.Tiles.grain((0.62, 0.45, 0.3)))
top = k.tile("top", c.Tiles.grain((0.7, 0.5, 0.33)))
plinth = k.tile("plinth", c.Tiles.grain((0.36, 0.26, 0.18)))
front = k.tile("front", c.panels((0.66, 0.48, 0.32), rows=1, margin=0.2, vertical=False), 2, 1)
brass = k.tile("brass", c.Tiles.noise((0.72, 0.55, 0.24), 0.15))
k.box((0, 0.5, -0.25), (0.8, 1.0, 0.5), wood)
k.box((0, 1.02, -0.25), (0.86, 0.04, 0.54), top)
k.box((0, 0.03, -0.25), (0.82, 0.06, 0.52), plinth)
for y in (0.22, 0.5, 0.78):
    k.box((0, y, 0.004), (0.7, 0.2, 0.01), {"front": front, "back": None, "rest": wood})
    k.lathe((0, y, 0.009), [(0.006, 0.0), (0.008, 0.006), (0.02, 0.016), (0.014, 0.022)], brass, segments=6,
            rot=(90, 0, 0))
c.prop(k, out, preview)
