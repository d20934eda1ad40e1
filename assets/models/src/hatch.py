"""A cellar trapdoor 2.7 x 1.5 m lying flat, centred on its origin, 4 cm thick: six worn planks, two
iron straps and an iron ring to lift it by."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("hatch", seed=22)
plank = k.tile("plank", c.Tiles.grain((0.55, 0.42, 0.3), dark=0.6, every=3), 4, 1)
iron = k.tile("iron", c.Tiles.noise((0.24, 0.22, 0.22), 0.15))
for i in range(6):
    z = -0.625 + 0.25 * i
    k.box((0, 0, z), (2.7, 0.04, 0.245), {"top": plank, "bottom": None, "rest": plank})
for x in (-0.9, 0.9):
    k.box((x, 0.025, 0), (0.08, 0.01, 1.5), iron)
k.torus((0, 0.028, -0.45), 0.055, 0.006, iron, segments=8, sides=3)
c.prop(k, out, preview)
