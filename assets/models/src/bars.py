"""Iron bars across a doorway, 1.2 m wide (along Z) and 2.1 m tall, centred on the origin, 6 cm deep
along X: six rusted rods between a top, a middle and a bottom rail."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("bars", seed=20)


def rust(u, v, rng):
    r = rng.random()
    base = (0.42, 0.22, 0.12) if r < 0.4 else (0.2, 0.19, 0.2)
    return c.shade(base, 0.85 + 0.15 * rng.randint(0, 1))


iron = k.tile("rust", rust)
for y, h in ((-1.02, 0.05), (1.02, 0.05), (0.0, 0.04)):
    k.box((0, y, 0), (0.06, h, 1.2), iron)
for z in (-0.5, -0.3, -0.1, 0.1, 0.3, 0.5):
    k.cylinder((0, 0, z), 0.015, 2.0, iron, segments=6)
c.prop(k, out, preview)
