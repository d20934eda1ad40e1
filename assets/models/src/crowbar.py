"""A short crowbar 0.39 m long lying along +X: a red-painted hexagonal bar, a flat chisel end at -X, a
hooked claw curling up at +X."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("crowbar", seed=6)


def paint(u, v, rng):
    if rng.random() < 0.18:
        return (0.3, 0.3, 0.32)  # worn to the bare iron
    return c.shade((0.62, 0.1, 0.07), 0.9 + 0.1 * rng.randint(0, 1))


red = k.tile("paint", paint)
k.cylinder((0.0, 0, 0), 0.0105, 0.33, red, segments=6, rot=(0, 0, -90), smooth=False)
k.box((-0.172, 0, 0), (0.018, 0.012, 0.02), red, taper=1.0)
k.torus((0.168, 0.0335, 0), 0.029, 0.0085, red, segments=7, sides=4, rot=(90, 0, 0), arc=200)
c.prop(k, out, preview)
