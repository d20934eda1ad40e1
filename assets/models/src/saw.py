"""A hand saw 0.48 m long lying along +X, the blade facing +Z: a tapered steel blade with its teeth
along the bottom edge, a wooden handle with a dark grip hole at -X, two brass screws."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("saw", seed=5)


def blade(u, v, rng):
    if v < 0.12:
        return (0.2, 0.2, 0.22) if int(u * 48) % 2 == 0 else (0.5, 0.5, 0.53)  # the teeth
    return c.shade((0.68, 0.69, 0.72), 0.9 + 0.1 * rng.randint(0, 1))


def handle(u, v, rng):
    # The grip hole painted dark in the middle of the handle's face.
    if 0.3 < u < 0.75 and 0.35 < v < 0.8:
        return (0.03, 0.02, 0.02)
    return c.Tiles.grain((0.5, 0.27, 0.11))(u, v, rng)


steel = k.tile("blade", blade, 2, 1)
wood = k.tile("handle", handle)
brass = k.tile("brass", c.Tiles.noise((0.72, 0.55, 0.24)))
k.polygon((0, 0, 0), [(-0.13, -0.055), (0.24, -0.04), (0.24, 0.015), (-0.13, 0.045)], 0.002, steel)
k.polygon((0, 0, 0), [(-0.24, -0.05), (-0.12, -0.05), (-0.12, 0.055), (-0.2, 0.055), (-0.24, 0.02)],
          0.026, wood)
k.cylinder((-0.14, 0.028, 0), 0.008, 0.03, brass, segments=6, rot=(90, 0, 0))
k.cylinder((-0.14, -0.028, 0), 0.008, 0.03, brass, segments=6, rot=(90, 0, 0))
c.prop(k, out, preview)
