"""The killer: a tall, thin, hunched man in a long dark coat, his face a cracked pale mask with black
eye holes and a torn grin, long arms and pale clawed hands. One model serves the roaming, the fake and
the ending figure. Faces +Z in the game (-Y here), stands on its origin, 1.93 m at the crown.

Clips (looping ones end on their first pose): idle 2 s, walk 1 s (a stride of 1.6 m: the Normal
speed), run 0.7 s, search 3 s, attack 0.9 s (the blow lands at 0.5 s), hit 0.5 s, kill 3 s (the
reach over the first half second, then the grip shaking until the end, when the game is over)."""

import math
import os
import sys

import bmesh
import bpy
from mathutils import Vector

sys.path.insert(0, os.path.dirname(__file__))
import _common as c  # noqa: E402

FPS = 30

# --- The atlas: 128 x 64, the mask on the left square, coat, skin, hood and a dark stain on the right.
FACE = (0.0, 0.0, 0.5, 1.0)
COAT = (0.5, 0.0, 0.75, 0.5)
SKIN = (0.75, 0.0, 1.0, 0.5)
HOOD = (0.5, 0.5, 0.75, 1.0)


def paint_atlas():
    cv = c.Canvas(128, 64, seed=23)
    bone = (0.86, 0.82, 0.70)

    def mask(u, v, rng):
        col = c.shade(bone, 0.88 + 0.06 * ((int(u * 16) * 7 + int(v * 16) * 3) % 3))
        # Soot darkening towards the rim of the mask.
        edge = max(abs(u - 0.5) * 2, abs(v - 0.55) * 1.7)
        col = c.shade(col, 1.0 - 0.55 * max(0.0, edge - 0.6) / 0.4)
        # Eye holes: tilted ellipses, black inside, a red-brown rim.
        for side in (-1, 1):
            ex, ey = 0.5 + side * 0.2, 0.63
            dx, dy = u - ex, v - ey
            dy += side * dx * 0.35  # the inner corners drop: a glare
            d = (dx / 0.13) ** 2 + (dy / 0.085) ** 2
            if d < 1.0:
                return (0.01, 0.0, 0.0)
            if d < 1.6:
                col = (0.35, 0.08, 0.05)
            # Tears of dried blood running from the lower rim.
            if abs(u - (ex + side * 0.03)) < 0.02 and ey - 0.4 < v < ey - 0.05:
                col = (0.4, 0.03, 0.02)
        # The mouth: a wide torn slit from cheek to cheek, a row of teeth in it.
        mx = (u - 0.5) / 0.3
        if abs(mx) < 1.0:
            centre = 0.31 + 0.06 * mx * mx
            half = 0.075 * (1.0 - mx * mx) + 0.015
            if abs(v - centre) < half:
                tooth = (int((u - 0.2) * 40) % 2 == 0) and abs(v - centre) > half * 0.45
                return (0.72, 0.66, 0.5) if tooth else (0.02, 0.0, 0.0)
            if abs(v - centre) < half + 0.02:
                col = (0.3, 0.05, 0.04)
        # A crack from the brow down through the left eye.
        cx = 0.62 + 0.08 * math.sin(v * 9)
        if abs(u - cx) < 0.012 and v > 0.45:
            col = (0.08, 0.06, 0.05)
        # A dark nose hole.
        if (u - 0.5) ** 2 / 0.0012 + (v - 0.42) ** 2 / 0.002 < 1.0:
            col = (0.05, 0.02, 0.02)
        return col

    def coat(u, v, rng):
        k = 0.85
        if int(u * 32) % 5 == 0:
            k *= 0.7  # seams and folds
        if (int(u * 32) * 13 + int(v * 32) * 7) % 29 == 0:
            return (0.18, 0.03, 0.02)  # spatters
        return c.shade((0.17, 0.15, 0.13), k)

    def skin(u, v, rng):
        return c.shade((0.62, 0.58, 0.52), 0.85)

    def hood(u, v, rng):
        return (0.06, 0.05, 0.05)

    def stain(u, v, rng):
        return (0.25, 0.035, 0.025)

    cv.fill(0, 0, 64, 64, mask)
    cv.fill(64, 0, 96, 32, coat)
    cv.fill(96, 0, 128, 32, skin)
    cv.fill(64, 32, 96, 64, hood)
    cv.fill(96, 32, 128, 64, stain)
    return cv.image("killer", levels=24)


BONES = [
    ("hips", (0, 0.0, 0.98), (0, 0.01, 1.15), None),
    ("spine", (0, 0.01, 1.15), (0, -0.03, 1.38), "hips"),
    ("chest", (0, -0.03, 1.38), (0, -0.10, 1.57), "spine"),
    ("neck", (0, -0.10, 1.57), (0, -0.17, 1.68), "chest"),
    ("head", (0, -0.17, 1.68), (0, -0.21, 1.92), "neck"),
]
for s, x in (("L", 1), ("R", -1)):
    BONES += [
        ("shoulder." + s, (0.04 * x, -0.08, 1.54), (0.19 * x, -0.09, 1.56), "chest"),
        ("upper_arm." + s, (0.19 * x, -0.09, 1.56), (0.25 * x, -0.1, 1.25), "shoulder." + s),
        ("forearm." + s, (0.25 * x, -0.1, 1.25), (0.28 * x, -0.15, 0.95), "upper_arm." + s),
        ("hand." + s, (0.28 * x, -0.15, 0.95), (0.29 * x, -0.2, 0.76), "forearm." + s),
        ("thigh." + s, (0.11 * x, 0.0, 0.96), (0.12 * x, -0.03, 0.54), "hips"),
        ("shin." + s, (0.12 * x, -0.03, 0.54), (0.12 * x, 0.02, 0.09), "thigh." + s),
        ("foot." + s, (0.12 * x, 0.02, 0.09), (0.12 * x, -0.15, 0.02), "shin." + s),
    ]


def build_body(arm, mat):
    parts = []
    # Torso: pelvis to neck, the shoulders hunched forward round a sunken chest.
    torso = c.skin_object("torso",
                          [(0, 0.0, 0.93), (0, 0.01, 1.15), (0, -0.02, 1.38), (0, -0.08, 1.53),
                           (0, -0.12, 1.6), (0, -0.17, 1.7), (0, 0.02, 0.62)],
                          [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5), (0, 6)],
                          [(0.17, 0.12), (0.12, 0.08), (0.15, 0.1), (0.2, 0.11), (0.05, 0.05), (0.045, 0.045),
                           (0.2, 0.15)], keep=0.3)
    c.uv_cylinder(torso, COAT, z0=0.6, z1=1.7)
    c.weight_by_bones(torso, arm, ["hips", "spine", "chest", "neck", "shoulder.L", "shoulder.R",
                                   "thigh.L", "thigh.R"])
    parts.append(torso)
    for s, x in (("L", 1), ("R", -1)):
        a = c.skin_object("arm." + s,
                          [(0.06 * x, -0.08, 1.53), (0.2 * x, -0.07, 1.58), (0.25 * x, -0.1, 1.25),
                           (0.28 * x, -0.15, 0.96)],
                          [(0, 1), (1, 2), (2, 3)],
                          [0.05, 0.06, 0.04, 0.032], keep=0.3)
        c.uv_cylinder(a, COAT, z0=0.9, z1=1.6)
        c.weight_by_bones(a, arm, ["shoulder." + s, "upper_arm." + s, "forearm." + s, "hand." + s])
        parts.append(a)
        # A long hand: palm and three clawed fingers hanging past the knee line.
        hv = [(0.28 * x, -0.15, 0.96), (0.29 * x, -0.17, 0.87)]
        he = [(0, 1)]
        radii = [0.026, (0.032, 0.014)]
        for i, dx in enumerate((-0.025, 0.0, 0.025)):
            hv += [(0.29 * x + dx * x, -0.19, 0.8), (0.29 * x + dx * 1.4 * x, -0.23, 0.72)]
            he += [(1, 2 + 2 * i), (2 + 2 * i, 3 + 2 * i)]
            radii += [0.009, 0.004]
        h = c.skin_object("hand." + s, hv, he, radii, subdivide=0)
        c.uv_box(h, SKIN, scale=0.2)
        c.weight_by_bones(h, arm, ["forearm." + s, "hand." + s], most=2)
        parts.append(h)
        leg = c.skin_object("leg." + s,
                            [(0.11 * x, 0.0, 0.95), (0.12 * x, -0.03, 0.54), (0.12 * x, 0.02, 0.09),
                             (0.12 * x, -0.16, 0.03)],
                            [(0, 1), (1, 2), (2, 3)],
                            [0.075, 0.05, 0.038, (0.04, 0.03)], keep=0.3)
        c.uv_cylinder(leg, COAT, z0=0.0, z1=1.0)
        c.weight_by_bones(leg, arm, ["hips", "thigh." + s, "shin." + s, "foot." + s])
        parts.append(leg)

    # The head: a long skull under a hood; the front is the mask, the rest the hood.
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=12, v_segments=8, radius=1.0)
    for v in bm.verts:
        v.co = Vector((v.co.x * 0.12, v.co.y * 0.13, v.co.z * 0.15))
        if v.co.y < 0:
            v.co.z -= 0.03 * (-v.co.y / 0.13)  # the jaw juts forward and down
        v.co += Vector((0, -0.2, 1.79))
    head = c.mesh_object("head", bm)
    me = head.data
    for p in me.polygons:
        p.use_smooth = True
    me.uv_layers.new(name="UVMap")
    uv = me.uv_layers.active.data
    for poly in me.polygons:
        front = poly.normal.y < -0.35
        for li in poly.loop_indices:
            co = me.vertices[me.loops[li].vertex_index].co
            if front:
                fu = c.clamp01(0.5 + (co.x / 0.12) * 0.55)
                fv = c.clamp01(0.5 + ((co.z - 1.77) / 0.15) * 0.55)
                uv[li].uv = (FACE[0] + (FACE[2] - FACE[0]) * fu, FACE[1] + (FACE[3] - FACE[1]) * fv)
            else:
                uv[li].uv = (HOOD[0] + 0.125 + co.x, HOOD[1] + 0.25 + (co.z - 1.79))
    c.weight_by_bones(head, arm, ["head"], most=1)
    parts.append(head)

    for p in parts:
        c.set_material(p, mat)
    body = c.join(parts, "Killer")
    # Millimetres and texel fractions on short binary grids: the web download packs them far smaller.
    for v in body.data.vertices:
        v.co = Vector([round(a * 1024) / 1024 for a in v.co])
    for loop_uv in body.data.uv_layers.active.data:
        loop_uv.uv = (round(loop_uv.uv[0] * 4096) / 4096, round(loop_uv.uv[1] * 4096) / 4096)
    c.skin_to(body, arm)
    return body


def clips(arm):
    L, R = ".L", ".R"

    def sym(base, left, right):
        return {base + L: left, base + R: right}

    # Idle: a slow heavy breath, the head twitching to one side.
    idle_a = {"spine": (6, 0, 0), "chest": (8, 0, 0), "neck": (10, 0, 0), "head": (6, 0, -4)}
    idle_a.update(sym("upper_arm", (-4, 0, 4), (-4, 0, -4)))
    idle_a.update(sym("forearm", (-10, 0, 0), (-10, 0, 0)))
    idle_b = dict(idle_a, chest=(12, 0, 0), head=(2, 8, -8))
    idle_b.update(sym("upper_arm", (-7, 0, 6), (-7, 0, -6)))
    c.action(arm, "idle", 2.0, FPS, [(0.0, idle_a), (1.0, idle_b)], loop=True,
             offsets=[(0.0, (0, 0, 0)), (1.0, (0, 0, -0.01))])

    def gait(stride, knee, arm_swing, elbow, lean, period, bob):
        keys, offs = [], []
        for i in range(8):
            t = period * i / 8
            ph = 2 * math.pi * i / 8
            p = {"spine": (lean * 0.5, 0, 0), "chest": (lean * 0.5, 0, 0), "neck": (6, 0, 0),
                 "head": (4 - lean * 0.3, 0, 0)}
            for s, side in ((L, 0), (R, 1)):
                sw = math.sin(ph + side * math.pi)
                # Forward is -X: the thigh swings through, the knee folds as the leg comes forward.
                p["thigh" + s] = (-stride * sw, 0, 0)
                p["shin" + s] = (knee * max(0.0, math.cos(ph + side * math.pi)) + 6, 0, 0)
                p["foot" + s] = (-8 * sw, 0, 0)
                p["upper_arm" + s] = (arm_swing * sw, 0, 4 if side == 0 else -4)
                p["forearm" + s] = (-elbow, 0, 0)
            keys.append((t, p))
            offs.append((t, (0, 0, -bob * abs(math.cos(ph)))))
        return keys, offs

    keys, offs = gait(stride=26, knee=40, arm_swing=20, elbow=14, lean=14, period=1.0, bob=0.03)
    c.action(arm, "walk", 1.0, FPS, keys, loop=True, offsets=offs)
    keys, offs = gait(stride=44, knee=80, arm_swing=40, elbow=70, lean=30, period=0.7, bob=0.06)
    c.action(arm, "run", 0.7, FPS, keys, loop=True, offsets=offs)

    # Search: bent low, the head and chest turning one way, then the other, the arms ready.
    base = {"spine": (16, 0, 0), "chest": (12, 0, 0), "neck": (8, 0, 0)}
    base.update(sym("upper_arm", (-25, 0, 10), (-25, 0, -10)))
    base.update(sym("forearm", (-30, 0, 0), (-30, 0, 0)))
    base.update(sym("thigh", (-12, 0, 0), (-12, 0, 0)))
    base.update(sym("shin", (18, 0, 0), (18, 0, 0)))
    left = dict(base, chest=(12, 0, 25), head=(10, 0, 35))
    right = dict(base, chest=(12, 0, -25), head=(10, 0, -35))
    c.action(arm, "search", 3.0, FPS,
             [(0.0, base), (0.6, left), (1.3, left), (1.9, right), (2.6, right)], loop=True,
             offsets=[(0.0, (0, 0, -0.04))])

    # Attack: the right arm raised high behind the head, brought down in a lunge at 0.5 s.
    ready = {"spine": (8, 0, 0), "chest": (8, 0, 0), "neck": (8, 0, 0)}
    ready.update(sym("upper_arm", (-20, 0, 8), (-10, 0, -6)))
    raised = dict(ready, spine=(0, 0, 10), chest=(-10, 0, 15), head=(-10, 0, 0))
    raised["upper_arm.R"] = (-170, 0, -10)
    raised["forearm.R"] = (-40, 0, 0)
    raised["thigh.R"] = (10, 0, 0)
    struck = dict(ready, spine=(20, 0, -10), chest=(20, 0, -15), head=(10, 0, 0))
    struck["upper_arm.R"] = (-40, 0, 10)
    struck["forearm.R"] = (-10, 0, 0)
    struck["thigh.L"] = (-30, 0, 0)
    struck["shin.L"] = (25, 0, 0)
    struck["thigh.R"] = (15, 0, 0)
    c.action(arm, "attack", 0.9, FPS,
             [(0.0, ready), (0.35, raised), (0.5, struck), (0.65, struck), (0.9, ready)], loop=False,
             offsets=[(0.0, (0, 0, 0)), (0.5, (0, -0.12, -0.05)), (0.9, (0, 0, 0))])

    # Hit: thrown back, the head snapping up, then hunched again.
    stand = {"spine": (6, 0, 0), "chest": (8, 0, 0), "neck": (10, 0, 0)}
    recoil = {"spine": (-12, 0, 5), "chest": (-14, 0, 0), "neck": (-10, 0, 0), "head": (-20, 10, 0)}
    recoil.update(sym("upper_arm", (-30, 0, 35), (-30, 0, -35)))
    c.action(arm, "hit", 0.5, FPS, [(0.0, stand), (0.12, recoil), (0.5, stand)], loop=False,
             offsets=[(0.0, (0, 0, 0)), (0.12, (0, 0.08, 0)), (0.5, (0, 0, 0))])

    # Kill: both hands reach out to the face in front and grip, the head tilting close, shaking.
    # The head tips back as the body bends in, so the mask stares into the face it holds, not at the floor.
    reach = {"spine": (18, 0, 0), "chest": (14, 0, 0), "neck": (-4, 0, 0), "head": (-16, 0, 12)}
    reach.update(sym("upper_arm", (-80, 0, -12), (-80, 0, 12)))
    reach.update(sym("forearm", (-20, 0, 0), (-20, 0, 0)))
    reach.update(sym("hand", (-20, 0, 0), (-20, 0, 0)))
    reach.update(sym("thigh", (-15, 0, 0), (10, 0, 0)))
    reach.update(sym("shin", (15, 0, 0), (10, 0, 0)))
    keys = [(0.0, stand), (0.5, reach)]
    offsets = [(0.0, (0, 0, 0)), (0.5, (0, -0.1, -0.03))]
    t, k = 0.6, 0
    while t < 2.95:
        d = 6 if k % 2 == 0 else -6
        p = dict(reach, head=(-16 + d * 0.5, 0, 12 + d))
        p.update(sym("upper_arm", (-80 + d, 0, -12), (-80 - d, 0, 12)))
        keys.append((t, p))
        offsets.append((t, (0, -0.1 - 0.01 * (k % 2), -0.03)))
        t += 0.1
        k += 1
    lunge = dict(reach, spine=(24, 0, 0), chest=(14, 0, 0), neck=(-8, 0, 0), head=(-22, 0, 0))
    keys.append((3.0, lunge))
    offsets.append((3.0, (0, -0.16, -0.05)))
    c.action(arm, "kill", 3.0, FPS, keys, loop=False, offsets=offsets)


def main():
    out, preview = c.args()
    c.clean_scene(FPS)
    mat = c.material("killer", paint_atlas())
    arm = c.armature("KillerRig", BONES)
    body = build_body(arm, mat)
    clips(arm)
    c.export("killer", out, animations=True)
    if preview:
        import _preview
        _preview.killer(arm, body, preview, FPS)


main()
