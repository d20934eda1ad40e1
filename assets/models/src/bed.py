"""A double bed 1.6 x 2 m, head towards -Z: a wooden base, a grey-white mattress under a stained red
blanket, two pillows, a tall panelled headboard and a low footboard."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("bed", seed=31)
wood = k.tile("wood", c.Tiles.grain((0.5, 0.36, 0.24)))
board = k.tile("board", c.panels((0.5, 0.36, 0.24), rows=1, cols=2, margin=0.12, vertical=True), 2, 2)


def blanket(u, v, rng):
    check = (int(u * 8) + int(v * 8)) % 2
    col = (0.52, 0.18, 0.16) if check else (0.45, 0.15, 0.14)
    if (u - 0.6) ** 2 + (v - 0.4) ** 2 < 0.02:
        col = c.shade(col, 0.55)  # a dark stain
    return col


sheet = k.tile("blanket", blanket, 2, 2)
mattress = k.tile("mattress", c.Tiles.flat((0.82, 0.8, 0.74)))
pillow = k.tile("pillow", c.Tiles.flat((0.75, 0.72, 0.64)))
k.box((0, 0.25, 0), (1.56, 0.2, 1.9), wood)
k.box((0, 0.46, 0.03), (1.5, 0.22, 1.84), {"top": sheet, "rest": mattress})
for x in (-0.38, 0.38):
    k.box((x, 0.61, -0.75), (0.62, 0.1, 0.3), pillow, taper=0.9)
k.box((0, 0.55, -0.97), (1.6, 1.1, 0.06), {"front": board, "back": board, "rest": wood})
k.box((0, 0.35, 0.97), (1.6, 0.7, 0.06), {"front": board, "back": board, "rest": wood})
c.prop(k, out, preview)
