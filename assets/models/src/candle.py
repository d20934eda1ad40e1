"""A tallow candle on a brass dish, the wick tip at 0.22 m: a drip of wax down its side, a black wick."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("candle", seed=44)
brass = k.tile("brass", c.Tiles.noise((0.72, 0.55, 0.24), 0.15))
wax = k.tile("wax", c.Tiles.noise((0.88, 0.83, 0.68), 0.04, 1))
wick = k.tile("wick", c.Tiles.flat((0.05, 0.04, 0.04)))
k.lathe((0, 0, 0), [(0.06, 0.0), (0.06, 0.012), (0.05, 0.02), (0.025, 0.022), (0.025, 0.05)], brass, segments=8)
k.lathe((0, 0, 0), [(0.023, 0.04), (0.0225, 0.19), (0.018, 0.2), (0.008, 0.198)], wax, segments=8)
k.box((0.02, 0.16, 0.008), (0.01, 0.05, 0.01), wax, taper=0.6)
k.cylinder((0, 0.21, 0), 0.003, 0.02, wick, segments=4)
c.prop(k, out, preview)
