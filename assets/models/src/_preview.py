"""Preview stills of a model, rendered headless with Workbench (flat textured, no GPU needed beyond
Blender's own offscreen context): tools/models.sh --preview DIR."""

import math
import os

import bpy
from mathutils import Vector


def _setup(res=(320, 400)):
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "TEXTURE"
    scene.display.shading.show_shadows = True
    scene.render.resolution_x, scene.render.resolution_y = res
    scene.render.resolution_percentage = 100
    scene.render.image_settings.file_format = "PNG"
    world = bpy.data.worlds.new("preview")
    scene.world = world
    world.color = (0.02, 0.02, 0.025)
    cam_data = bpy.data.cameras.new("preview")
    cam = bpy.data.objects.new("preview", cam_data)
    scene.collection.objects.link(cam)
    scene.camera = cam
    return scene, cam


def _aim(cam, eye, target, lens=50):
    cam.location = Vector(eye)
    d = Vector(target) - Vector(eye)
    cam.rotation_euler = d.to_track_quat("-Z", "Y").to_euler()
    cam.data.lens = lens


def _play(arm, clip, t, fps):
    arm.animation_data.action = bpy.data.actions[clip]
    for tr in arm.animation_data.nla_tracks:
        tr.mute = True
    bpy.context.scene.frame_set(int(t * fps), subframe=t * fps - int(t * fps))


def still(scene, path):
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


def killer(arm, body, out, fps):
    os.makedirs(out, exist_ok=True)
    scene, cam = _setup()
    views = {"front": ((0.4, -3.2, 1.3), (0, 0, 1.0)), "side": ((3.2, -0.3, 1.3), (0, 0, 1.0)),
             "face": ((0.1, -1.0, 1.72), (0, -0.2, 1.72))}
    _play(arm, "idle", 0.0, fps)
    for name, (eye, target) in views.items():
        _aim(cam, eye, target, 50 if name != "face" else 60)
        still(scene, os.path.join(out, f"killer_{name}.png"))
    _aim(cam, (2.6, -2.2, 1.2), (0, 0, 0.95))
    for clip, times in (("run", (0.0, 0.175, 0.35, 0.525)), ("attack", (0.0, 0.35, 0.5, 0.65)),
                        ("walk", (0.0, 0.25)), ("search", (0.6, 1.9)), ("hit", (0.12,)),
                        ("kill", (0.5, 2.0))):
        for t in times:
            _play(arm, clip, t, fps)
            still(scene, os.path.join(out, f"killer_{clip}_{int(t * 1000):04d}.png"))


def prop(ob, out):
    """A three-quarter view from the front (+Z in the game, -Y here), framed on the model's bounds, as the
    game shows it: props are built mirrored for glTF's right-handed axes, so the still mirrors them back."""
    os.makedirs(out, exist_ok=True)
    ob.scale.x = -1
    bpy.context.view_layer.update()
    scene, cam = _setup((256, 256))
    scene.display.shading.show_backface_culling = True
    pts = [ob.matrix_world @ Vector(c) for c in ob.bound_box]
    lo = Vector((min(p.x for p in pts), min(p.y for p in pts), min(p.z for p in pts)))
    hi = Vector((max(p.x for p in pts), max(p.y for p in pts), max(p.z for p in pts)))
    centre = (lo + hi) / 2
    size = max((hi - lo).length, 0.01)
    eye = centre + Vector((0.55, -1.0, 0.5)).normalized() * size * 1.9
    _aim(cam, eye, centre, 50)
    cam.data.clip_start = size * 0.05
    cam.data.clip_end = size * 10
    still(scene, os.path.join(out, ob.name + ".png"))
    ob.scale.x = 1
