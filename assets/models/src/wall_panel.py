"""A switch panel 0.25 x 0.35 m on a wall, 5 cm deep, facing +Z: a grey steel box, a big red push button
in a black collar, a green lamp under it and a pale label strip above."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("wall_panel", seed=23)
steel = k.tile("steel", c.Tiles.noise((0.5, 0.5, 0.45), 0.08))


def face(u, v, rng):
    if 0.26 < u < 0.74 and 0.86 < v < 0.94:
        return (0.85, 0.8, 0.6)  # the label
    if 0.31 < u < 0.69 and 0.89 < v < 0.91:
        return (0.2, 0.2, 0.2)  # its writing
    return c.shade((0.42, 0.42, 0.39), 0.94 + 0.06 * rng.randint(0, 1))


front = k.tile("front", face, 1, 2)
collar = k.tile("collar", c.Tiles.flat((0.12, 0.12, 0.13)))
button = k.tile("button", c.Tiles.noise((0.78, 0.08, 0.05), 0.08), glow=(0.12, 0.0, 0.0))
lamp = k.tile("lamp", c.Tiles.flat((0.3, 0.75, 0.35)), glow=(0.05, 0.25, 0.08))
k.box((0, 0, -0.01), (0.25, 0.35, 0.03), {"front": front, "rest": steel})
k.cylinder((0, 0.04, 0.009), 0.045, 0.012, collar, segments=8, rot=(90, 0, 0))
k.lathe((0, 0.04, 0.013), [(0.033, 0.0), (0.033, 0.01), (0.026, 0.014)], button, segments=8, rot=(90, 0, 0))
k.lathe((0, -0.1, 0.005), [(0.015, 0.0), (0.014, 0.008), (0.0, 0.012)], lamp, segments=6, rot=(90, 0, 0))
c.prop(k, out, preview)
