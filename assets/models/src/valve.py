"""A red cast-iron valve wheel facing +Z on a rusted pipe running back along -Z: a rim, six spokes and
a hub. It turns about Z."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("valve", seed=21)
red = k.tile("red", c.Tiles.noise((0.55, 0.1, 0.08), 0.15))
pipe = k.tile("pipe", lambda u, v, rng: c.shade((0.42, 0.24, 0.14) if rng.random() < 0.4 else (0.24, 0.23, 0.25),
                                                0.85 + 0.15 * rng.randint(0, 1)))
k.cylinder((0, 0, -0.2), 0.04, 0.4, pipe, segments=8, rot=(90, 0, 0))
k.cylinder((0, 0, 0.0), 0.03, 0.06, red, segments=6, rot=(90, 0, 0))
k.torus((0, 0, 0.02), 0.16, 0.0125, red, segments=12, sides=4, rot=(90, 0, 0))
for a in (0, 60, 120):
    k.box((0, 0, 0.02), (0.32, 0.02, 0.015), red, rot=(0, 0, a))
c.prop(k, out, preview)
