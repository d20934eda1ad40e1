"""A wardrobe's door 1.16 m wide and 1.9 m tall, hinged at its origin on the floor, closing along +X,
its front towards +Z: two raised panels, a plain inner face and a brass knob at the free edge. Pale wood
for the scene's colour to tint, as the room doors."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("wardrobe_door", seed=16)
face = k.tile("face", c.panels((0.85, 0.68, 0.5), rows=2, margin=0.1), 2, 4)
edge = k.tile("edge", c.Tiles.grain((0.7, 0.55, 0.4)))
back = k.tile("back", c.Tiles.grain((0.5, 0.4, 0.3)), 2, 2)
brass = k.tile("brass", c.Tiles.noise((0.72, 0.55, 0.24), 0.15))
k.box((0.6, 1.03, 0), (1.16, 1.9, 0.03), {"front": face, "back": back, "rest": edge})
k.lathe((1.08, 1.05, 0.015), [(0.008, 0.0), (0.01, 0.02), (0.03, 0.04), (0.02, 0.05)], brass, segments=6,
        rot=(90, 0, 0))
c.prop(k, out, preview)
