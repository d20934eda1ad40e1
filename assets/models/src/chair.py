"""A plain wooden chair facing +Z: a seat, four tapering legs and a slatted back."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("chair", seed=33)
wood = k.tile("wood", c.Tiles.grain((0.55, 0.38, 0.24)))
dark = k.tile("dark", c.Tiles.grain((0.42, 0.29, 0.18)))
k.box((0, 0.45, 0), (0.44, 0.05, 0.44), wood)
for x in (-0.19, 0.19):
    for z in (-0.19, 0.19):
        k.box((x, 0.22, z), (0.04, 0.45, 0.04), dark, taper=0.75 if z > 0 else 1.0)
for x in (-0.19, 0.19):
    k.box((x, 0.75, -0.2), (0.04, 0.55, 0.04), dark)
for y in (0.62, 0.8, 0.98):
    k.box((0, y, -0.2), (0.36, 0.07 if y > 0.9 else 0.05, 0.03), wood)
c.prop(k, out, preview)
