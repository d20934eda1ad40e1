"""A wall vent grille 0.6 x 0.5 m facing +Z: a dark steel frame round slanted louvres over a black
duct. Its four screws are objects of their own at the corners (+-0.25, +-0.2)."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("vent", seed=17)
steel = k.tile("steel", c.Tiles.noise((0.3, 0.3, 0.33), 0.15))
slat = k.tile("slat", c.Tiles.noise((0.36, 0.36, 0.4), 0.1))
duct = k.tile("duct", c.Tiles.flat((0.02, 0.02, 0.02)))
# The frame: four bars round the opening.
k.box((0, 0.23, 0), (0.6, 0.04, 0.02), steel)
k.box((0, -0.23, 0), (0.6, 0.04, 0.02), steel)
k.box((-0.28, 0, 0), (0.04, 0.42, 0.02), steel)
k.box((0.28, 0, 0), (0.04, 0.42, 0.02), steel)
k.box((0, 0, -0.02), (0.52, 0.42, 0.02), {"front": duct, "rest": None})
for i in range(7):
    k.box((0, -0.18 + 0.06 * i, 0.0), (0.52, 0.018, 0.03), slat, rot=(35, 0, 0))
c.prop(k, out, preview)
