"""A slotted steel screw head 2.8 cm across facing +Z."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("screw", seed=18)
head = k.tile("head", lambda u, v, rng: (0.06, 0.05, 0.05) if abs(u - 0.5) < 0.1 and 0.12 < v < 0.88
              else c.shade((0.62, 0.62, 0.66), 0.9 + 0.1 * rng.randint(0, 1)))
side = k.tile("side", c.Tiles.noise((0.5, 0.5, 0.54)))
k.lathe((0, 0, 0), [(0.012, 0.0), (0.014, 0.004), (0.012, 0.012), (0.006, 0.014)], side, segments=8,
        rot=(90, 0, 0), cap_tile=head)
c.prop(k, out, preview)
