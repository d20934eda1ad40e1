"""A bookcase 1.2 m wide and 2 m tall facing +Z: sides, top, back and four shelves, each shelf full of
books whose spines (faded cloth, gilt bands, a few leaning) are painted on the row's front."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("bookcase", seed=41)
wood = k.tile("wood", c.Tiles.grain((0.42, 0.28, 0.17), vertical=True))
back = k.tile("back", c.Tiles.grain((0.25, 0.17, 0.11), vertical=True), 2, 2)
SPINES = [(0.12, 0.25, 0.14), (0.14, 0.16, 0.35), (0.32, 0.12, 0.3), (0.6, 0.55, 0.45), (0.55, 0.42, 0.18),
          (0.4, 0.1, 0.08)]


def books(u, v, rng):
    # Spines of uneven width and height across the row; the gaps between them show the dark back.
    x = u * 24
    i = int(x * 1.0 + 0.35 * math.sin(x * 1.7))
    h = 0.62 + 0.3 * ((i * 37) % 11) / 10
    if v > h or (i * 7) % 17 == 0:
        return (0.03, 0.02, 0.02)
    col = SPINES[(i * 5) % len(SPINES)]
    if abs(v - h * 0.8) < 0.03 or abs(v - h * 0.2) < 0.03:
        return (0.65, 0.52, 0.22)  # gilt bands
    return c.shade(col, 0.8 if (x % 1.0) < 0.2 else 1.0)


row = k.tile("books", books, 4, 1)
top = k.tile("tops", c.Tiles.flat((0.05, 0.04, 0.03)))
for x in (-0.58, 0.58):
    k.box((x, 1.0, 0), (0.04, 2.0, 0.35), wood)
k.box((0, 1.0, -0.165), (1.2, 2.0, 0.02), {"front": back, "rest": wood})
k.box((0, 1.98, 0), (1.2, 0.04, 0.35), wood)
for y in (0.02, 0.52, 1.02, 1.52):
    k.box((0, y, 0), (1.12, 0.03, 0.33), wood)
    k.box((0, y + 0.2, 0.01), (1.1, 0.37, 0.26), {"front": row, "top": top, "back": None, "bottom": None,
                                                  "rest": top})
c.prop(k, out, preview)
