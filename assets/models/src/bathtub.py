"""A cast-iron bathtub 1.8 m long (along X), 0.8 m wide and 0.6 m tall on four claw feet: white enamel
inside, a rust-streaked rim, a brass tap at one end. Open at the top: the bath's water is its own model."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("bathtub", seed=55)


def outside(u, v, rng):
    streak = (int(u * 32) * 7) % 11 == 0 and v > 0.3
    return (0.45, 0.3, 0.22) if streak else (0.78, 0.77, 0.72)


shell = k.tile("shell", outside, 2, 1)
enamel = k.tile("enamel", c.Tiles.noise((0.86, 0.86, 0.82), 0.03, 1))
iron = k.tile("feet", c.Tiles.noise((0.25, 0.22, 0.2), 0.1))
brass = k.tile("brass", c.Tiles.noise((0.72, 0.55, 0.24), 0.15))
t = 0.05
# Walls of the shell with their inner faces; the inside a shade apart so the hollow reads.
k.box((0, 0.35, 0.375), (1.8, 0.5, t), {"front": shell, "back": enamel, "top": shell, "rest": shell})
k.box((0, 0.35, -0.375), (1.8, 0.5, t), {"back": shell, "front": enamel, "top": shell, "rest": shell})
k.box((0.875, 0.35, 0), (t, 0.5, 0.7), {"right": shell, "left": enamel, "top": shell, "rest": shell})
k.box((-0.875, 0.35, 0), (t, 0.5, 0.7), {"left": shell, "right": enamel, "top": shell, "rest": shell})
k.box((0, 0.125, 0), (1.8, 0.05, 0.8), {"top": enamel, "rest": shell})
k.box((0, 0.58, 0.36), (1.8, 0.04, 0.08), shell)
k.box((0, 0.58, -0.36), (1.8, 0.04, 0.08), shell)
k.box((0.86, 0.58, 0), (0.08, 0.04, 0.8), shell)
k.box((-0.86, 0.58, 0), (0.08, 0.04, 0.8), shell)
for x in (-0.75, 0.75):
    for z in (-0.3, 0.3):
        k.box((x, 0.05, z), (0.08, 0.1, 0.08), iron, taper=0.6)
k.cylinder((0.86, 0.68, 0), 0.015, 0.14, brass, segments=6)
k.box((0.8, 0.74, 0), (0.14, 0.025, 0.025), brass)
c.prop(k, out, preview)
