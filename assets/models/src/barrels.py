"""Two bulging oak barrels 0.9 m high side by side, centred on the origin, each with two iron hoops and
a darker lid."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("barrels", seed=30)
staves = k.tile("staves", c.Tiles.grain((0.55, 0.38, 0.22), dark=0.6, every=4, vertical=True), 2, 1)
lid = k.tile("lid", c.Tiles.grain((0.4, 0.28, 0.17)))
hoop = k.tile("hoop", c.Tiles.noise((0.3, 0.3, 0.32), 0.1))
for x, z in ((-0.34, 0.0), (0.34, 0.05)):
    k.lathe((x, 0, z), [(0.26, 0.0), (0.3, 0.22), (0.31, 0.45), (0.3, 0.68), (0.26, 0.9)], staves,
            segments=10, cap_tile=lid)
    for y in (0.15, 0.75):
        k.cylinder((x, y, z), 0.312, 0.05, hoop, segments=10, cap_tile=None)
c.prop(k, out, preview)
