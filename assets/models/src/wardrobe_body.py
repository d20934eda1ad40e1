"""A wardrobe's cabinet without its doors, 1.18 m wide and 2.06 m tall, open towards +Z: sides, top,
cornice and plinth of dark wood round a shadowed inside, and a hanging rail across at 1.86 m."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

out, preview = c.args()
c.clean_scene()
k = c.Kit("wardrobe_body", seed=15)
wood = k.tile("wood", c.Tiles.grain((0.55, 0.4, 0.27)), 1, 2)
trim = k.tile("trim", c.Tiles.grain((0.42, 0.3, 0.2)))
inside = k.tile("inside", c.Tiles.noise((0.16, 0.12, 0.09), 0.1))
steel = k.tile("steel", c.Tiles.noise((0.55, 0.55, 0.58)))
for x in (-0.54, 0.54):
    k.box((x, 1.0, 0), (0.02, 2.0, 0.6), wood)
k.box((0, 1.985, 0), (1.1, 0.03, 0.6), wood)
k.box((0, 2.03, 0), (1.18, 0.06, 0.66), trim)
k.box((0, 0.04, 0), (1.14, 0.08, 0.64), trim)
# The inside faces, a shade off the walls and floor so the hiding place reads as deep and dark.
k.box((-0.528, 1.03, 0), (0.004, 1.9, 0.58), inside)
k.box((0.528, 1.03, 0), (0.004, 1.9, 0.58), inside)
k.box((0, 1.968, 0), (1.05, 0.004, 0.58), inside)
k.box((0, 0.082, 0), (1.05, 0.004, 0.58), inside)
k.cylinder((0, 1.86, 0.03), 0.01, 1.05, steel, segments=6, rot=(0, 0, 90))
c.prop(k, out, preview)
