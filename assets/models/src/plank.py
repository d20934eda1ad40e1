"""One rough plank 1.1 m long, 14 cm wide and 4 cm thick, centred on its origin, the nail heads on the
room's side (-Z): the boards nailed across the living room's doorway. Its wood is greyish: the scene's
warm tint makes the boards pale, so they stand out on the dark door."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("plank", seed=58)
wood = k.tile("plank", c.Tiles.grain((0.7, 0.66, 0.62), dark=0.7, every=3), 2, 1)
iron = k.tile("nail", c.Tiles.noise((0.22, 0.22, 0.24)))
k.box((0, 0, 0), (1.1, 0.14, 0.04), wood)
for x in (-0.5, 0.5):
    k.cylinder((x, 0, -0.022), 0.0125, 0.006, iron, segments=4, rot=(90, 0, 0))
c.prop(k, out, preview)
