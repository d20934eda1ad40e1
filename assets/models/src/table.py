"""A farmhouse table 1.2 x 0.7 m and 0.78 m tall: a planked top over an apron and four turned legs. The
study's desk, the hall's and the kitchen's tables are this one."""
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
k.box((0, 0.755, 0), (1.2, 0.05, 0.7), top)
k.box((0, 0.69, 0.29), (1.04, 0.08, 0.025), wood)
k.box((0, 0.69, -0.29), (1.04, 0.08, 0.025), wood)
k.box((-0.53, 0.69, 0), (0.025, 0.08, 0.54), wood)
k.box((0.53, 0.69, 0), (0.025, 0.08, 0.54), wood)
for x in (-0.54, 0.54):
    for z in (-0.28, 0.28):
        k.lathe((x, 0, z), [(0.022, 0.0), (0.028, 0.08), (0.02, 0.2), (0.03, 0.45), (0.024, 0.6), (0.03, 0.73)],
                wood, segments=6)
c.prop(k, out, preview)
