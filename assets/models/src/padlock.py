"""A padlock 7 cm wide, its brass-and-steel body centred on the origin, a keyhole on the front, a steel
shackle above."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("padlock", seed=19)
body = k.tile("body", lambda u, v, rng: (0.04, 0.03, 0.03) if abs(u - 0.5) < 0.07 and 0.25 < v < 0.55
              else c.shade((0.6, 0.52, 0.34), 0.88 + 0.12 * rng.randint(0, 1)))
side = k.tile("side", c.Tiles.noise((0.55, 0.48, 0.32)))
steel = k.tile("steel", c.Tiles.noise((0.62, 0.62, 0.65)))
k.box((0, 0, 0), (0.07, 0.06, 0.03), {"front": body, "back": body, "rest": side})
k.torus((0, 0.042, 0), 0.021, 0.006, steel, segments=7, sides=4, rot=(-90, 0, 0), arc=180, start=-90)
k.cylinder((-0.021, 0.036, 0), 0.006, 0.012, steel, segments=4)
k.cylinder((0.021, 0.036, 0), 0.006, 0.012, steel, segments=4)
c.prop(k, out, preview)
