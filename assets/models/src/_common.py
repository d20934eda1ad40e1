"""What every model script shares: a clean scene, textures painted by code, one material, weights by
part, and the export. Run through tools/models.sh, never by hand: `blender -b --factory-startup --python
assets/models/src/NAME.py -- OUT_DIR [PREVIEW_DIR]`."""

import math
import os
import random
import sys

import bmesh
import bpy
from mathutils import Matrix, Quaternion, Vector


def args():
    """The folder the .glb goes to and, if given, the folder for preview stills."""
    rest = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = rest[0] if rest else os.path.join(os.path.dirname(__file__), "..")
    preview = rest[1] if len(rest) > 1 else None
    return out, preview


def clean_scene(fps=24):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = fps
    return scene


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


class Canvas:
    """An RGB picture painted pixel by pixel; few distinct shades keep the PNG small."""

    def __init__(self, w, h, seed=1):
        self.w, self.h = w, h
        self.px = [(0.0, 0.0, 0.0)] * (w * h)
        self.rng = random.Random(seed)

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def get(self, x, y):
        return self.px[y * self.w + x]

    def fill(self, x0, y0, x1, y1, fn):
        """fn(u, v, rng) -> colour, u and v in 0..1 across the rectangle."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                u = (x - x0 + 0.5) / (x1 - x0)
                v = (y - y0 + 0.5) / (y1 - y0)
                self.set(x, y, fn(u, v, self.rng))

    def image(self, name, levels=16):
        img = bpy.data.images.new(name, self.w, self.h, alpha=False)
        flat = []
        for c in self.px:
            for ch in c:
                # Quantised shades: the retro look has no use for more and the PNG shrinks.
                flat.append(round(clamp01(ch) * (levels - 1)) / (levels - 1))
            flat.append(1.0)
        img.pixels[:] = flat
        img.file_format = "PNG"
        img.pack()
        return img


def shade(c, k):
    return (c[0] * k, c[1] * k, c[2] * k)


def material(name, image):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes = mat.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 1.0
    bsdf.inputs["Specular"].default_value = 0.0
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = image
    tex.interpolation = "Closest"
    mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return mat


def mesh_object(name, bm):
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    return ob


def skin_object(name, verts, edges, radii, subdivide=1, keep=1.0):
    """A tube body grown along a stick graph (Blender's skin modifier), applied to a plain mesh, with
    only `keep` of its faces left by collapsing edges, smooth shaded."""
    me = bpy.data.meshes.new(name)
    me.from_pydata(verts, edges, [])
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    skin = ob.modifiers.new("skin", "SKIN")
    skin.branch_smoothing = 0.5
    for i, r in enumerate(radii):
        sv = me.skin_vertices[0].data[i]
        sv.radius = r if isinstance(r, tuple) else (r, r)
        sv.use_root = i == 0
    if subdivide:
        sub = ob.modifiers.new("sub", "SUBSURF")
        sub.levels = subdivide
        sub.render_levels = subdivide
    if keep < 1.0:
        dec = ob.modifiers.new("decimate", "DECIMATE")
        dec.ratio = keep
    apply_modifiers(ob)
    for p in ob.data.polygons:
        p.use_smooth = True
    return ob


def apply_modifiers(ob):
    deps = bpy.context.evaluated_depsgraph_get()
    ev = ob.evaluated_get(deps)
    me = bpy.data.meshes.new_from_object(ev)
    ob.modifiers.clear()
    old = ob.data
    ob.data = me
    bpy.data.meshes.remove(old)


def uv_cylinder(ob, region, turns=1.0, z0=0.0, z1=2.0):
    """Wraps the object's faces round the vertical axis into region (u0, v0, u1, v1) of the atlas."""
    me = ob.data
    if not me.uv_layers:
        me.uv_layers.new(name="UVMap")
    uv = me.uv_layers.active.data
    u0, v0, u1, v1 = region
    for poly in me.polygons:
        cx = sum(me.vertices[i].co.x for i in poly.vertices) / len(poly.vertices)
        cy = sum(me.vertices[i].co.y for i in poly.vertices) / len(poly.vertices)
        base = (math.atan2(cx, cy) / (2 * math.pi) + 0.5) * turns
        for li in poly.loop_indices:
            co = me.vertices[me.loops[li].vertex_index].co
            a = (math.atan2(co.x, co.y) / (2 * math.pi) + 0.5) * turns
            # Keep a face from wrapping across the seam.
            while a - base > 0.5 * turns:
                a -= turns
            while base - a > 0.5 * turns:
                a += turns
            fu = a % 1.0 if abs(a - base) < 1e-6 else a - math.floor(base)
            fv = clamp01((co.z - z0) / (z1 - z0))
            uv[li].uv = (u0 + (u1 - u0) * min(max(fu, 0.0), 1.0), v0 + (v1 - v0) * fv)


def uv_box(ob, region, scale=1.0):
    """Projects each face on its main axis into region of the atlas, tiling every `scale` metres."""
    me = ob.data
    if not me.uv_layers:
        me.uv_layers.new(name="UVMap")
    uv = me.uv_layers.active.data
    u0, v0, u1, v1 = region
    for poly in me.polygons:
        n = poly.normal
        ax = max(range(3), key=lambda i: abs(n[i]))
        a, b = [(1, 2), (0, 2), (0, 1)][ax]
        for li in poly.loop_indices:
            co = me.vertices[me.loops[li].vertex_index].co
            fu = (co[a] / scale) % 1.0
            fv = (co[b] / scale) % 1.0
            uv[li].uv = (u0 + (u1 - u0) * fu, v0 + (v1 - v0) * fv)


def set_material(ob, mat):
    ob.data.materials.clear()
    ob.data.materials.append(mat)


def join(objects, name):
    ctx = bpy.context
    for o in ctx.scene.objects:
        o.select_set(False)
    for o in objects:
        o.select_set(True)
    ctx.view_layer.objects.active = objects[0]
    bpy.ops.object.join()
    ob = objects[0]
    ob.name = name
    ob.data.name = name
    return ob


def seg_distance(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / max(ab.length_squared, 1e-9)))
    return (p - (a + ab * t)).length


def weight_by_bones(ob, arm, bones, most=3, power=4.0):
    """Weights each vertex of `ob` to the nearest of `bones` (at most `most` of them, normalised)."""
    groups = {b: (ob.vertex_groups.get(b) or ob.vertex_groups.new(name=b)) for b in bones}
    segs = {b: (arm.data.bones[b].head_local, arm.data.bones[b].tail_local) for b in bones}
    for v in ob.data.vertices:
        w = []
        for b in bones:
            d = seg_distance(v.co, *segs[b])
            w.append((1.0 / (d ** power + 1e-7), b))
        w.sort(reverse=True)
        w = w[:most]
        total = sum(x for x, _ in w)
        for x, b in w:
            if x / total > 0.02:
                groups[b].add([v.index], x / total, "REPLACE")


def armature(name, bones):
    """bones: (name, head, tail, parent or None). Rolls are zero, so poses are given in armature space."""
    arm_data = bpy.data.armatures.new(name)
    arm = bpy.data.objects.new(name, arm_data)
    bpy.context.scene.collection.objects.link(arm)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    for bname, head, tail, parent in bones:
        eb = arm_data.edit_bones.new(bname)
        eb.head = head
        eb.tail = tail
        eb.roll = 0
        if parent:
            eb.parent = arm_data.edit_bones[parent]
            eb.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in arm.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return arm


def skin_to(ob, arm):
    ob.parent = arm
    mod = ob.modifiers.new("armature", "ARMATURE")
    mod.object = arm


def local_rotation(arm, bone, euler_deg):
    """The pose quaternion that turns `bone` by (x, y, z) degrees about the armature's axes, as seen in
    the bone's own rest frame (X, then Y, then Z)."""
    b = arm.data.bones[bone].matrix_local.to_quaternion()
    x, y, z = (math.radians(a) for a in euler_deg)
    q = (Quaternion((0, 0, 1), z) @ Quaternion((0, 1, 0), y) @ Quaternion((1, 0, 0), x))
    return b.inverted() @ q @ b


def action(arm, name, length, fps, poses, loop, offsets=None):
    """One clip from key poses: poses is a list of (time, {bone: (x, y, z) degrees}), and offsets an
    optional list of (time, (x, y, z)) moves of the root bone. Every bone is keyed at every key time (a
    bone left out of a pose is at rest there), so each clip poses the whole skeleton by itself and a
    player that cross-fades clips never meets a joint one of them leaves alone. A looping clip ends on
    its first pose."""
    act = bpy.data.actions.new(name)
    arm.animation_data_create()
    arm.animation_data.action = act
    names = [b.name for b in arm.data.bones]
    keys = list(poses)
    if loop:
        keys.append((length, poses[0][1]))
    for t, pose in keys:
        frame = t * fps
        for b in names:
            pb = arm.pose.bones[b]
            pb.rotation_quaternion = local_rotation(arm, b, pose.get(b, (0, 0, 0)))
            pb.keyframe_insert("rotation_quaternion", frame=frame, group=b)
    offsets = offsets or [(0.0, (0, 0, 0))]
    root = arm.pose.bones[arm.data.bones[0].name]
    okeys = list(offsets)
    if loop:
        okeys.append((length, offsets[0][1]))
    for t, off in okeys:
        root.location = arm.data.bones[0].matrix_local.to_quaternion().inverted() @ Vector(off)
        root.keyframe_insert("location", frame=t * fps, group=root.name)
    for fc in act.fcurves:
        for kp in fc.keyframe_points:
            # Linear keys export as they are; curves would be sampled at every frame.
            kp.interpolation = "LINEAR"
    act.use_fake_user = True
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, act)
    arm.animation_data.action = None
    for pb in arm.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)
    return act


def export(name, out_dir, animations=False):
    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, name + ".glb")
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=False,
        export_texcoords=True, export_normals=True, export_tangents=False, export_colors=False,
        export_materials="EXPORT", export_image_format="AUTO", export_cameras=False, export_lights=False,
        export_extras=False, export_animations=animations, export_nla_strips=True,
        export_force_sampling=False, export_frame_range=False, export_optimize_animation_size=True,
        export_def_bones=False, export_skins=animations, export_all_influences=False, export_morph=False)
    return path


# --- Static props: built in the game's own axes (+Y up, facing +Z, metres), converted to Blender's on
# the way in, so a script reads like the scene that places it.

def _rot(deg):
    """The game's Euler rotation (degrees): Z first, then X, then Y."""
    x, y, z = (math.radians(a) for a in deg)
    return (Matrix.Rotation(y, 4, "Y") @ Matrix.Rotation(x, 4, "X") @ Matrix.Rotation(z, 4, "Z"))


def _to_blender(p):
    # The game is left-handed (+X right, +Y up, +Z ahead) and glTF right-handed: its reader mirrors X, so
    # the game's x is glTF's -x, which is Blender's -x (Blender's -Y is glTF's +Z).
    return Vector((-p[0], -p[2], p[1]))


TILE = 16  # pixels a tile of the atlas


class Tiles:
    """Painters of the little pictures a prop's atlas is made of, each TILE x TILE pixels (or two or
    four tiles for big painted surfaces): fn(u, v, rng) -> colour."""

    @staticmethod
    def noise(base, amount=0.12, steps=2):
        def f(u, v, rng):
            return shade(base, 1.0 - amount + amount * 2 * rng.randint(0, steps) / steps)
        return f

    @staticmethod
    def grain(base, dark=0.75, every=4, vertical=False):
        """Wood: lines of darker grain every few pixels, gently wavering; no noise, so it packs small."""
        def f(u, v, rng):
            a, b = (u, v) if vertical else (v, u)
            k = 1.0
            if int(a * TILE * 4 + 1.5 * math.sin(b * 9.0 + a * 20.0)) % every == 0:
                k = dark
            return shade(base, k)
        return f

    @staticmethod
    def flat(base):
        return lambda u, v, rng: base


class Kit:
    """One prop: primitives added in the game's axes, each coloured by a named tile of the prop's own
    small atlas (only the tiles it uses), joined into one mesh with one material."""

    def __init__(self, name, seed=1):
        self.name = name
        self.seed = seed
        self.tiles = {}  # name -> (painter, width in tiles, height in tiles)
        self.glows = {}  # tile name -> emitted colour
        self.verts, self.faces = [], []  # faces: (vertex indices, uv list, tile, smooth)

    def tile(self, name, painter, w=1, h=1, glow=None):
        """A tile of w x h cells; `glow` (an RGB) makes what shows it shine by itself (a flame, a lamp)."""
        self.tiles[name] = (painter, w, h)
        if glow:
            self.glows[name] = glow
        return name

    # Primitives -------------------------------------------------------------------------------------
    def _add(self, pts, m, faces):
        base = len(self.verts)
        for p in pts:
            w = (m @ Vector((p[0], p[1], p[2], 1.0))).xyz
            # On a 1/1024 m grid: a millimetre is finer than the game's pixels, and floats with short
            # mantissas pack far smaller in the web download.
            self.verts.append(_to_blender(Vector([round(a * 1024) / 1024 for a in w])))
        for idx, uvs, tile, smooth in faces:
            self.faces.append(([base + i for i in idx], uvs, tile, smooth))

    @staticmethod
    def _matrix(pos, rot, scale=(1, 1, 1)):
        return Matrix.Translation(Vector(pos)) @ _rot(rot) @ Matrix.Diagonal(Vector((*scale, 1.0)))

    def box(self, pos, size, tile, rot=(0, 0, 0), per=None, taper=1.0):
        """A box of `size` centred at `pos`. A face shows the whole tile, or with `per` (metres a tile)
        only as much of it as its size covers. `taper` narrows the top (+Y) face in X and Z. `tile` may
        be a dict by side (bottom, top, front +Z, back, left -X, right, rest); a side given None is left
        open (a face never seen)."""
        sx, sy, sz = (s / 2 for s in size)
        pts = []
        for y in (-sy, sy):
            k = taper if y > 0 else 1.0
            for z in (-sz, sz):
                for x in (-sx, sx):
                    pts.append((x * k, y, z * k))
        # Corner index: y bit 4, z bit 2, x bit 1. Faces counter-clockwise seen from outside.
        quads = [((0, 1, 3, 2), (2 * sx, 2 * sz)), ((4, 6, 7, 5), (2 * sx, 2 * sz)),
                 ((2, 3, 7, 6), (2 * sx, 2 * sy)), ((1, 0, 4, 5), (2 * sx, 2 * sy)),
                 ((0, 2, 6, 4), (2 * sz, 2 * sy)), ((3, 1, 5, 7), (2 * sz, 2 * sy))]
        faces = []
        sides = ("bottom", "top", "front", "back", "left", "right")
        for side, (idx, (w, h)) in zip(sides, quads):
            t = tile.get(side, tile.get("rest")) if isinstance(tile, dict) else tile
            if t is None:
                continue
            fu = 1.0 if per is None else min(1.0, w / per)
            fv = 1.0 if per is None else min(1.0, h / per)
            uvs = [(0, 0), (fu, 0), (fu, fv), (0, fv)]
            faces.append((idx, uvs, t, False))
        self._add(pts, self._matrix(pos, rot), faces)

    def lathe(self, pos, profile, tile, segments=8, rot=(0, 0, 0), cap_bottom=True, cap_top=True,
              smooth=True, cap_tile=None, scale=(1, 1, 1)):
        """Turned round the local Y axis: profile is [(radius, y), ...] from the bottom up; `scale`
        squashes it into an oval."""
        pts, faces = [], []
        n = len(profile)
        for r, y in profile:
            for s in range(segments):
                a = 2 * math.pi * s / segments
                pts.append((r * math.sin(a), y, r * math.cos(a)))
        for i in range(n - 1):
            for s in range(segments):
                s2 = (s + 1) % segments
                a, b = i * segments + s, i * segments + s2
                c_, d = (i + 1) * segments + s2, (i + 1) * segments + s
                u0, u1 = s / segments, (s + 1) / segments
                v0, v1 = i / (n - 1), (i + 1) / (n - 1)
                faces.append(((a, b, c_, d), [(u0, v0), (u1, v0), (u1, v1), (u0, v1)], tile, smooth))
        ct = cap_tile or tile

        def cap(ring, up):
            idx = [ring * segments + s for s in range(segments)]
            if not up:
                idx.reverse()
            uvs = [(0.5 + 0.5 * math.sin(2 * math.pi * (i if up else segments - 1 - i) / segments),
                    0.5 + 0.5 * math.cos(2 * math.pi * (i if up else segments - 1 - i) / segments))
                   for i in range(segments)]
            faces.append((tuple(idx), uvs, ct, False))

        if cap_bottom and profile[0][0] > 0:
            cap(0, False)
        if cap_top and profile[-1][0] > 0:
            cap(n - 1, True)
        self._add(pts, self._matrix(pos, rot, scale), faces)

    def cylinder(self, pos, radius, height, tile, segments=8, rot=(0, 0, 0), cap_tile=None, smooth=True):
        """Round the local Y axis, centred at pos."""
        self.lathe(pos, [(radius, -height / 2), (radius, height / 2)], tile, segments, rot,
                   cap_tile=cap_tile, smooth=smooth)

    def torus(self, pos, major, minor, tile, segments=10, sides=4, rot=(0, 0, 0), arc=360.0, start=0.0):
        """A ring round the local Y axis (lying flat); `arc` degrees of it from `start` (0 at local +Z,
        90 at +X)."""
        pts, faces = [], []
        full = arc >= 360.0
        rings = segments if full else segments + 1
        for i in range(rings):
            a = math.radians(start + arc * i / segments)
            for j in range(sides):
                b = 2 * math.pi * j / sides
                r = major + minor * math.cos(b)
                pts.append((r * math.sin(a), minor * math.sin(b), r * math.cos(a)))
        for i in range(segments):
            i2 = (i + 1) % rings
            for j in range(sides):
                j2 = (j + 1) % sides
                q = (i * sides + j, i2 * sides + j, i2 * sides + j2, i * sides + j2)
                # UVs run on round the ring and the tube, so neighbouring quads share their vertices.
                u0, u1 = i / segments, (i + 1) / segments
                v0, v1 = j / sides, (j + 1) / sides
                faces.append((q, [(u0, v0), (u1, v0), (u1, v1), (u0, v1)], tile, True))
        self._add(pts, self._matrix(pos, rot), faces)

    def polygon(self, pos, outline, depth, tile, rot=(0, 0, 0)):
        """A flat shape cut from a board: outline [(x, y), ...] counter-clockwise in the local XY plane,
        `depth` thick along Z."""
        n = len(outline)
        pts = [(x, y, -depth / 2) for x, y in outline] + [(x, y, depth / 2) for x, y in outline]
        xs = [p[0] for p in outline]
        ys = [p[1] for p in outline]
        w = max(max(xs) - min(xs), 1e-6)
        h = max(max(ys) - min(ys), 1e-6)
        uv = [((x - min(xs)) / w, (y - min(ys)) / h) for x, y in outline]
        faces = [(tuple(range(n, 2 * n)), uv, tile, False),
                 (tuple(reversed(range(n))), list(reversed(uv)), tile, False)]
        for i in range(n):
            i2 = (i + 1) % n
            faces.append(((i, i2, n + i2, n + i), [(0, 0), (1, 0), (1, 1), (0, 1)], tile, False))
        self._add(pts, self._matrix(pos, rot), faces)

    # Output -----------------------------------------------------------------------------------------
    def _atlas(self):
        """Packs the tiles used in rows (big ones first) into one picture; returns their rects."""
        used = [t for t in self.tiles if any(f[2] == t for f in self.faces)]
        used.sort(key=lambda t: (-self.tiles[t][2], -self.tiles[t][1], t))
        cols = max(max((self.tiles[t][1] for t in used), default=1), 2 if len(used) > 1 else 1)
        while True:
            place, x, y, row_h = {}, 0, 0, 0
            for t in used:
                _, w, h = self.tiles[t]
                if x + w > cols:
                    x, y, row_h = 0, y + row_h, 0
                place[t] = (x, y, w, h)
                x += w
                row_h = max(row_h, h)
            rows = y + row_h
            if rows <= cols * 2 or cols >= 8:
                break
            cols += 1
        cv = Canvas(cols * TILE, rows * TILE, seed=self.seed)
        rects = {}
        for t, (x, y, w, h) in place.items():
            painter = self.tiles[t][0]
            cv.fill(x * TILE, y * TILE, (x + w) * TILE, (y + h) * TILE, painter)
            # Half a texel in from each edge, so nearest sampling never reads the neighbour tile.
            pu, pv = 0.5 / cv.w, 0.5 / cv.h
            rects[t] = (x * TILE / cv.w + pu, y * TILE / cv.h + pv,
                        (x + w) * TILE / cv.w - pu, (y + h) * TILE / cv.h - pv)
        return cv, rects

    def build(self, levels=32):
        cv, rects = self._atlas()
        me = bpy.data.meshes.new(self.name)
        # The mirror into Blender's axes turns each face over: its corners go in reverse.
        self.faces = [(list(reversed(f[0])), list(reversed(f[1])), f[2], f[3]) for f in self.faces]
        me.from_pydata([tuple(v) for v in self.verts], [], [f[0] for f in self.faces])
        me.uv_layers.new(name="UVMap")
        uv = me.uv_layers.active.data
        for poly, (_, uvs, tile, smooth) in zip(me.polygons, self.faces):
            u0, v0, u1, v1 = rects[tile]
            for k, li in enumerate(poly.loop_indices):
                fu, fv = uvs[k]
                uv[li].uv = (round((u0 + (u1 - u0) * fu) * 4096) / 4096, round((v0 + (v1 - v0) * fv) * 4096) / 4096)
            poly.use_smooth = smooth
        image = cv.image(self.name, levels=levels)
        glows = sorted({f[2] for f in self.faces if f[2] in self.glows})
        for poly, f in zip(me.polygons, self.faces):
            poly.material_index = 1 + glows.index(f[2]) if f[2] in self.glows else 0
        me.validate()
        ob = bpy.data.objects.new(self.name, me)
        bpy.context.scene.collection.objects.link(ob)
        set_material(ob, material(self.name, image))
        for g in glows:
            mat = material(f"{self.name}_{g}", image)
            bsdf = mat.node_tree.nodes["Principled BSDF"]
            bsdf.inputs["Emission"].default_value = (*self.glows[g], 1.0)
            bsdf.inputs["Emission Strength"].default_value = 1.0
            ob.data.materials.append(mat)
        return ob


def prop(kit, out, preview=None):
    """Builds the kit and exports it as a static model; with a preview folder, renders a still of it."""
    ob = kit.build()
    path = export(kit.name, out, animations=False)
    if preview:
        import _preview
        _preview.prop(ob, preview)
    return path


def panels(base, rows=2, cols=1, margin=0.12, dark=0.55, light=1.25, vertical=True):
    """A painted door or drawer face: raised panels with a shadowed lower-left and lit upper-right rim."""
    grain = Tiles.grain(base, dark=0.85, every=5, vertical=vertical)

    def f(u, v, rng):
        col = grain(u, v, rng)
        cw, rh = 1.0 / cols, 1.0 / rows
        cu, cv_ = (u % cw) / cw, (v % rh) / rh
        mu, mv = margin / cw * (1.0 / cols) * cols, margin
        if mu < cu < 1 - mu and mv < cv_ < 1 - mv:
            edge_u = min(cu - mu, 1 - mu - cu)
            edge_v = min(cv_ - mv, 1 - mv - cv_)
            if min(edge_u, edge_v) < 0.06:
                lit = (cu > 0.5 and edge_u < edge_v) or (cv_ > 0.5 and edge_v <= edge_u)
                return shade(col, light if lit else dark)
        return col
    return f
