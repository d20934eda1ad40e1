"""A bare bulb under a dented tin shade hanging 0.55 m on its flex from the ceiling point at the origin."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("lamp", seed=45)
flex = k.tile("flex", c.Tiles.flat((0.05, 0.04, 0.04)))
shade = k.tile("shade", c.Tiles.noise((0.3, 0.25, 0.18), 0.15))
bulb = k.tile("bulb", c.Tiles.flat((1.0, 0.92, 0.72)), glow=(0.9, 0.75, 0.5))
k.cylinder((0, -0.25, 0), 0.005, 0.5, flex, segments=4)
k.lathe((0, -0.49, 0), [(0.13, 0.0), (0.11, 0.03), (0.04, 0.07), (0.015, 0.08)], shade, segments=8,
        cap_bottom=False, cap_top=False)
k.lathe((0, -0.47, 0), [(0.0, -0.1), (0.035, -0.085), (0.04, -0.05), (0.018, -0.01), (0.015, 0.0)], bulb,
        segments=6)
c.prop(k, out, preview)
