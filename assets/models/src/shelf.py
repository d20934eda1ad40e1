"""A storage room's shelving unit 1.2 m long (along Z), 0.6 m deep and 1.8 m tall: four grey steel
posts, four shelves of boards, tins, jars and boxes painted along each shelf's front."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("shelf", seed=52)
steel = k.tile("steel", c.Tiles.noise((0.36, 0.36, 0.38), 0.1))
board = k.tile("board", c.Tiles.grain((0.5, 0.38, 0.26)))
COLS = [(0.5, 0.3, 0.15), (0.25, 0.35, 0.3), (0.6, 0.55, 0.4), (0.35, 0.15, 0.1), (0.45, 0.45, 0.48)]


def goods(u, v, rng):
    i = int(u * 10)
    h = 0.45 + 0.45 * ((i * 37) % 7) / 6
    if v > h or i % 4 == 3:
        return (0.03, 0.03, 0.03)
    col = COLS[(i * 3) % len(COLS)]
    if abs(v - h * 0.55) < 0.06:
        return (0.8, 0.75, 0.6)  # labels
    return col


row = k.tile("goods", goods, 4, 1)
for x in (-0.28, 0.28):
    for z in (-0.58, 0.58):
        k.box((x, 0.9, z), (0.04, 1.8, 0.04), steel)
for y in (0.1, 0.55, 1.0, 1.45):
    k.box((0, y, 0), (0.6, 0.025, 1.2), board)
    k.box((0.05, y + 0.14, 0), (0.4, 0.26, 1.1), {"right": row, "left": row, "top": None, "bottom": None,
                                                  "rest": None})
c.prop(k, out, preview)
