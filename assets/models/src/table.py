"""A farmhouse table 1.4 x 0.8 m, 0.78 m tall: a thick planked top over an apron and four turned legs."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("table", seed=36)
top = k.tile("top", c.Tiles.grain((0.58, 0.42, 0.27), dark=0.7, every=5), 2, 1)
wood = k.tile("wood", c.Tiles.grain((0.46, 0.33, 0.21)))
k.box((0, 0.76, 0), (1.4, 0.05, 0.8), top)
k.box((0, 0.695, 0.33), (1.2, 0.08, 0.025), wood)
k.box((0, 0.695, -0.33), (1.2, 0.08, 0.025), wood)
k.box((-0.63, 0.695, 0), (0.025, 0.08, 0.62), wood)
k.box((0.63, 0.695, 0), (0.025, 0.08, 0.62), wood)
for x in (-0.62, 0.62):
    for z in (-0.32, 0.32):
        k.lathe((x, 0, z), [(0.022, 0.0), (0.028, 0.08), (0.02, 0.2), (0.03, 0.45), (0.024, 0.6), (0.03, 0.74)],
                wood, segments=6)
c.prop(k, out, preview)
