"""An upright piano 1.56 m wide facing +Z, black lacquer worn brown at the edges: the case, its lid, the
key bed with ivory keys and black sharps painted on, two cheek blocks, two legs and music on the stand."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("piano", seed=42)
lacquer = k.tile("lacquer", c.Tiles.grain((0.1, 0.07, 0.06), dark=0.7, every=6), 2, 2)


def front(u, v, rng):
    col = c.Tiles.grain((0.1, 0.07, 0.06), dark=0.7, every=6)(u, v, rng)
    if 0.1 < u < 0.9 and (abs(v - 0.8) < 0.015 or abs(v - 0.2) < 0.015):
        return (0.3, 0.22, 0.1)  # inlaid lines
    return col


case = k.tile("front", front, 2, 2)


def keys(u, v, rng):
    n = u * 36
    if v > 0.45 and int(n) % 7 not in (2, 6) and abs(n % 1.0 - 1.0) < 0.3:
        return (0.03, 0.03, 0.03)  # sharps straddle the gaps between white keys
    if n % 1.0 < 0.08:
        return (0.45, 0.42, 0.36)
    return (0.86, 0.83, 0.74)


ivory = k.tile("keys", keys, 4, 1)


def music(u, v, rng):
    if int(v * 16) % 3 == 0 and 0.08 < u < 0.92:
        return (0.25, 0.22, 0.2)  # staves
    if (int(u * 16) * 3 + int(v * 16)) % 5 == 0 and int(v * 16) % 3 == 1:
        return (0.1, 0.09, 0.08)  # notes
    return (0.8, 0.76, 0.62)


sheet = k.tile("music", music, 2, 1)
k.box((0, 0.66, -0.12), (1.5, 1.32, 0.4), {"front": case, "rest": lacquer})
k.box((0, 1.33, -0.1), (1.56, 0.04, 0.46), lacquer)
k.box((0, 0.72, 0.2), (1.46, 0.08, 0.3), lacquer)
for x in (-0.7, 0.7):
    k.box((x, 0.85, 0.2), (0.06, 0.22, 0.3), lacquer)
for x in (-0.64, 0.64):
    k.box((x, 0.34, 0.3), (0.07, 0.68, 0.07), lacquer, taper=1.0)
k.box((0, 1.02, 0.1), (0.5, 0.3, 0.01), {"front": sheet, "rest": sheet}, rot=(-12, 0, 0))
k.box((0, 0.775, 0.24), (1.3, 0.03, 0.16), {"top": ivory, "rest": lacquer})
c.prop(k, out, preview)
