"""A tall case clock 2.1 m high facing +Z: a plinth, a narrow trunk with a dark window on a brass
pendulum, a hood with a pale dial (numerals, hands at ten to two) under a cornice."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("clock", seed=34)
wood = k.tile("wood", c.Tiles.grain((0.45, 0.28, 0.16), vertical=True))
trim = k.tile("trim", c.Tiles.grain((0.32, 0.2, 0.12)))


def trunk(u, v, rng):
    if 0.22 < u < 0.78 and 0.12 < v < 0.86:
        if abs(u - 0.5) < 0.03 and v > 0.3:
            return (0.7, 0.55, 0.22)  # the pendulum rod
        if (u - 0.5) ** 2 + ((v - 0.3) * 1.2) ** 2 < 0.012:
            return (0.8, 0.62, 0.25)  # its bob
        return (0.05, 0.05, 0.06)
    return c.Tiles.grain((0.45, 0.28, 0.16), vertical=True)(u, v, rng)


window = k.tile("trunk", trunk, 1, 2)


def dial(u, v, rng):
    du, dv = u - 0.5, v - 0.5
    r = math.hypot(du, dv)
    a = math.atan2(du, dv)
    if r > 0.48:
        return (0.6, 0.48, 0.2)
    if 0.36 < r < 0.44 and abs((a / (2 * math.pi) * 12) % 1 - 0.5) > 0.42:
        return (0.1, 0.08, 0.07)  # the hour marks
    for ang, length in ((math.radians(-60), 0.26), (math.radians(60), 0.38)):
        along = du * math.sin(ang) + dv * math.cos(ang)
        across = du * math.cos(ang) - dv * math.sin(ang)
        if 0 < along < length and abs(across) < 0.03:
            return (0.08, 0.06, 0.05)
    return (0.88, 0.84, 0.7)


face = k.tile("dial", dial, 2, 2)
k.box((0, 0.2, 0), (0.52, 0.4, 0.34), wood)
k.box((0, 0.95, 0), (0.42, 1.1, 0.28), {"front": window, "rest": wood})
k.box((0, 1.75, 0), (0.52, 0.5, 0.34), {"front": face, "rest": wood})
k.box((0, 2.04, 0), (0.58, 0.08, 0.38), trim)
c.prop(k, out, preview)
