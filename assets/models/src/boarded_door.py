"""The bedroom door nailed shut: the house's panelled door with three rough planks across it at a
slant, each held by a nail at either end."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("boarded_door", seed=12)
face = k.tile("face", c.panels((0.85, 0.68, 0.5), rows=2, margin=0.14), 2, 4)
edge = k.tile("edge", c.Tiles.grain((0.7, 0.55, 0.4)))
brass = k.tile("brass", c.Tiles.noise((0.72, 0.55, 0.24), 0.15))
plank = k.tile("plank", c.Tiles.grain((0.62, 0.5, 0.36), dark=0.65, every=3), 2, 1)
iron = k.tile("iron", c.Tiles.noise((0.22, 0.22, 0.24)))
k.box((0.45, 1.025, 0), (0.9, 2.05, 0.05), {"front": face, "back": face, "rest": edge})
for z in (0.045, -0.045):
    k.lathe((0.8, 1.0, z), [(0.006, -0.02), (0.012, -0.012), (0.03, 0.0), (0.022, 0.012)], brass, segments=6,
            rot=(90 if z > 0 else -90, 0, 0))
for y, a in ((1.5, 12), (1.0, -9), (0.5, 14)):
    k.box((0.45, y, 0.05), (0.88, 0.16, 0.03), plank, rot=(0, 0, a))
for x, y in ((0.0196, 1.4085), (0.8804, 1.5915), (0.0154, 1.0688), (0.8846, 0.9312), (0.0231, 0.3936),
             (0.8769, 0.6064)):
    k.cylinder((x, y, 0.068), 0.01, 0.01, iron, segments=4, rot=(90, 0, 0))
c.prop(k, out, preview)
