"""A porcelain toilet facing +Z, its cistern against the wall: a rounded bowl with dark water, the seat,
the lid up against the cistern, a chrome flush lever."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("toilet", seed=37)
china = k.tile("china", c.Tiles.noise((0.86, 0.86, 0.83), 0.03, 1))
water = k.tile("water", lambda u, v, rng: (0.16, 0.22, 0.2) if (u - 0.5) ** 2 + (v - 0.5) ** 2 < 0.2
               else (0.55, 0.5, 0.4))
chrome = k.tile("chrome", c.Tiles.noise((0.7, 0.7, 0.74), 0.1))
k.box((0, 0.72, -0.2), (0.44, 0.4, 0.18), china)
k.box((0, 0.93, -0.2), (0.48, 0.03, 0.21), china)
k.lathe((0, 0, 0.07), [(0.13, 0.0), (0.15, 0.18), (0.19, 0.36), (0.2, 0.42), (0.16, 0.44)], china, segments=10,
        cap_bottom=False, cap_tile=water)
k.box((0, 0.65, -0.09), (0.38, 0.44, 0.03), china)
k.box((0.15, 0.86, -0.1), (0.07, 0.02, 0.03), chrome)
c.prop(k, out, preview)
