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
