"""A wooden rocking chair facing +Z on two curved runners: a seat, four legs, a tall slatted back."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("rocking_chair", seed=40)
wood = k.tile("wood", c.Tiles.grain((0.5, 0.34, 0.2)))
dark = k.tile("dark", c.Tiles.grain((0.38, 0.26, 0.16)))
k.box((0, 0.51, 0), (0.44, 0.05, 0.44), wood)
for x in (-0.19, 0.19):
    for z in (-0.19, 0.19):
        k.box((x, 0.28, z), (0.04, 0.45, 0.04), dark)
    k.box((x, 0.81, -0.2), (0.04, 0.55, 0.04), dark)
    # The runner: a shallow arc of five pieces.
    for i in range(5):
        a = math.radians(-22 + 11 * i)
        z = math.sin(a) * 1.0
        y = 0.04 + (1 - math.cos(a)) * 1.0
        k.box((x, y, z), (0.04, 0.05, 0.19), dark, rot=(-math.degrees(a), 0, 0))
for y in (0.68, 0.86, 1.04):
    k.box((0, y, -0.2), (0.36, 0.06, 0.03), wood)
c.prop(k, out, preview)
