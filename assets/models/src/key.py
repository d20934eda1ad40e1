"""An old brass key 9 cm long lying along +X: a ring bow at the origin, a round shank, a toothed bit
hanging at the far end. The six keys of the house are this one key."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("key", seed=3)
brass = k.tile("brass", c.Tiles.noise((0.72, 0.55, 0.24), 0.15))
k.torus((0, 0, 0), 0.0115, 0.003, brass, segments=8, sides=4, rot=(90, 0, 0))
k.cylinder((0.044, 0, 0), 0.0028, 0.058, brass, segments=6, rot=(0, 0, -90))
k.box((0.064, -0.0075, 0), (0.012, 0.012, 0.005), brass)
k.box((0.0595, -0.0145, 0), (0.004, 0.004, 0.005), brass)
k.box((0.0695, -0.0145, 0), (0.004, 0.004, 0.005), brass)
c.prop(k, out, preview)
