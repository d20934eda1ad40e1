"""A single iron-framed bed 2 m long, head towards -Z: a wooden base, a grey-white mattress with a
stained blanket, a pillow, a tall headboard and a low footboard."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("bed", seed=31)
wood = k.tile("wood", c.Tiles.grain((0.5, 0.36, 0.24)))
board = k.tile("board", c.panels((0.5, 0.36, 0.24), rows=1, cols=1, margin=0.15, vertical=True), 2, 2)


def blanket(u, v, rng):
    check = (int(u * 8) + int(v * 8)) % 2
    col = (0.52, 0.18, 0.16) if check else (0.45, 0.15, 0.14)
    if (u - 0.6) ** 2 + (v - 0.4) ** 2 < 0.02:
        col = c.shade(col, 0.55)  # a dark stain
    return col


sheet = k.tile("blanket", blanket, 2, 2)
mattress = k.tile("mattress", c.Tiles.flat((0.82, 0.8, 0.74)))
pillow = k.tile("pillow", c.Tiles.flat((0.75, 0.72, 0.64)))
k.box((0, 0.3, 0), (1.0, 0.2, 2.0), wood)
k.box((0, 0.47, 0.05), (0.94, 0.16, 1.8), {"top": sheet, "rest": mattress})
k.box((0, 0.62, -0.8), (0.6, 0.1, 0.3), pillow, taper=0.9)
k.box((0, 0.6, -1.0), (1.04, 1.0, 0.06), {"front": board, "back": board, "rest": wood})
k.box((0, 0.4, 1.0), (1.04, 0.6, 0.06), {"front": board, "back": board, "rest": wood})
c.prop(k, out, preview)
