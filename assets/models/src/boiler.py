"""A rusted boiler 1.8 m tall and 0.7 m across on a steel plinth, facing +Z: riveted drum, a domed top
and a flue to the ceiling, a side pipe, a pressure gauge, and a fire door with its glowing slot."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("boiler", seed=32)


def drum(u, v, rng):
    if int(v * 32) % 8 == 0:
        return (0.2, 0.16, 0.14) if int(u * 64) % 3 else (0.55, 0.4, 0.3)  # a seam and its rivets
    r = (int(u * 32) * 5 + int(v * 32) * 11) % 7
    return (0.45, 0.24, 0.14) if r < 3 else (0.32, 0.22, 0.18)


rust = k.tile("drum", drum, 2, 2)
steel = k.tile("steel", c.Tiles.noise((0.22, 0.22, 0.24), 0.1))
pipe = k.tile("pipe", c.Tiles.noise((0.4, 0.4, 0.42), 0.1))


def gauge(u, v, rng):
    d = (u - 0.5) ** 2 + (v - 0.5) ** 2
    if d > 0.2:
        return (0.5, 0.42, 0.2)
    if abs((u - 0.5) + (v - 0.5) * 0.8) < 0.05 and v > 0.45:
        return (0.5, 0.05, 0.03)  # the needle, near the red
    return (0.85, 0.82, 0.7)


dial = k.tile("gauge", gauge)
door = k.tile("door", c.Tiles.noise((0.08, 0.07, 0.07), 0.2))
fire = k.tile("fire", lambda u, v, rng: (1.0, 0.45 + 0.2 * math.sin(u * 12), 0.1), glow=(0.9, 0.3, 0.05))
k.box((0, 0.08, 0), (0.7, 0.16, 0.7), steel)
k.lathe((0, 0, 0), [(0.33, 0.16), (0.33, 1.8), (0.26, 1.86), (0.12, 1.9)], rust, segments=10)
k.cylinder((0.18, 2.35, 0), 0.06, 1.0, pipe, segments=6)
k.cylinder((-0.2, 1.2, 0.24), 0.04, 0.8, pipe, segments=6, rot=(0, 0, 90))
k.cylinder((0, 1.35, 0.335), 0.09, 0.02, steel, segments=8, rot=(90, 0, 0), cap_tile=dial)
k.box((0, 0.45, 0.33), (0.32, 0.3, 0.05), door)
k.box((0, 0.42, 0.36), (0.24, 0.04, 0.01), fire)
c.prop(k, out, preview)
