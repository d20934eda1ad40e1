"""A screwdriver lying along +X, its fluted red handle at the origin, a steel shaft to a flat tip."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("screwdriver", seed=4)


def handle(u, v, rng):
    # Flutes round the grip, a dark ferrule band at the shaft end.
    if v > 0.85:
        return (0.25, 0.25, 0.27)
    k_ = 0.75 if int(u * 16) % 2 == 0 else 1.0
    return c.shade((0.7, 0.12, 0.08), k_ * (0.95 + 0.05 * rng.randint(0, 1)))


grip = k.tile("grip", handle)
steel = k.tile("steel", c.Tiles.noise((0.66, 0.67, 0.7), 0.1))
k.lathe((0, 0, 0), [(0.008, -0.05), (0.0145, -0.044), (0.015, 0.02), (0.012, 0.04), (0.007, 0.05)], grip,
        segments=8, rot=(0, 0, -90))
k.cylinder((0.1, 0, 0), 0.003, 0.1, steel, segments=6, rot=(0, 0, -90))
k.box((0.157, 0, 0), (0.016, 0.0016, 0.007), steel, taper=1.0)
c.prop(k, out, preview)
