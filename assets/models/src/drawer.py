"""One drawer, its front face at the origin, sliding along +Z: a panelled front with a brass knob, and
the box behind it (sides, bottom, back) of plainer, darker wood."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("drawer", seed=13)
front = k.tile("front", c.panels((0.7, 0.5, 0.32), rows=1, margin=0.2, vertical=False), 2, 1)
edge = k.tile("edge", c.Tiles.grain((0.6, 0.42, 0.27)))
inner = k.tile("inner", c.Tiles.grain((0.42, 0.3, 0.2)))
brass = k.tile("brass", c.Tiles.noise((0.72, 0.55, 0.24), 0.15))
k.box((0, 0, 0), (0.7, 0.2, 0.02), {"front": front, "rest": edge})
k.lathe((0, 0, 0.01), [(0.006, 0.0), (0.008, 0.01), (0.02, 0.022), (0.014, 0.03)], brass, segments=6,
        rot=(90, 0, 0))
k.box((-0.33, -0.01, -0.22), (0.02, 0.16, 0.44), inner)
k.box((0.33, -0.01, -0.22), (0.02, 0.16, 0.44), inner)
k.box((0, -0.085, -0.22), (0.64, 0.02, 0.44), inner)
k.box((0, -0.01, -0.43), (0.64, 0.16, 0.02), inner)
c.prop(k, out, preview)
