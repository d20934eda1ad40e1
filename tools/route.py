#!/usr/bin/env python3
"""Turns a route (where to walk, what to look at) into a player-only runner script of looks, walks and taps.

A route is a runner script with three extra lines:
    @walk X,Z                 turn level towards the floor point X,Z and hold W until there
    @aim OBJECT|X,Y,Z [NAME]  turn the view onto the middle of what is drawn of an object (its position when
                              nothing is), or onto a point, and check that the view ray then targets NAME
                              (the object itself by default)
    @include FILE             the lines of another route, relative to this one
Every other line is copied as it is. Each @ line plays the script written so far in the headless runner,
reads where the player stands and looks from its state dump, and writes the drag and the hold a player's
hand would make from there, so the script itself holds nothing but a player's inputs.

    tools/route.py tools/routes/house_escape.route tests/scripts/house_escape.txt [--bin build/debug/house-escape]

Rerun it after the house changes; it fails, naming the line, when a walk ends short of its point or a look
targets something else, which is where the route needs a new way.
"""
import argparse
import json
import math
import os
import struct
import subprocess
import sys
import tempfile

LOOK_DEGREES_PER_PIXEL = 0.2  # per look pixel: the look area's drag scale times the camera look's sensitivity
WALK_SPEED = 2.0
MISS_TOLERANCE = 0.5


def read_route(path, out):
    base = os.path.dirname(path)
    with open(path) as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if line.startswith("@include "):
                read_route(os.path.join(base, line.split(None, 1)[1].strip()), out)
            else:
                out.append((path, number, line))
    return out


class Runner:
    def __init__(self, binary, workdir):
        self.binary = binary
        self.workdir = workdir
        self.tmp = tempfile.mkdtemp(prefix="route-")

    def state(self, lines):
        script = os.path.join(self.tmp, "probe.txt")
        dump = os.path.join(self.tmp, "probe.json")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        r = subprocess.run([self.binary, "--headless", "--quiet", "--script", script, "--fresh-prefs",
                            "--prefs", os.path.join(self.tmp, "probe.prefs"), "--dump-state", dump],
                           cwd=self.workdir, capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(r.stderr.strip())
        with open(dump) as f:
            d = json.load(f)
        objects = {}

        def walk(objs):
            for o in objs:
                objects[o["path"]] = o
                walk(o.get("children", []))

        for scene in d["scenes"]:
            walk(scene["objects"])
        return objects


def pose(objects):
    body, eye = objects["Player"], objects["Player/PlayerCamera"]
    pitch = eye["rotation"][0]
    return body["position"], body["rotation"][1], pitch - 360 if pitch > 180 else pitch, eye["position"]


def field(obj, component, name):
    for c in obj["components"]:
        if c["type"] == component:
            return c["fields"].get(name)
    return None


# What the player sees of an object: its renderers' shapes (assets/props recipes or unit primitives) and
# those of its children that are no target of their own, as the house check in tests/game measures them.
TARGETS = {"PickableObjects", "HidingSpot", "BasicDoor", "WirelessDoorPanel", "WardrobeDoor", "BlockedDoor",
           "BasementHatch", "VentDoor", "Screw", "DirtForShoveling", "LockSystemWithKey", "IronBarsToSawOff",
           "Valve", "MoveableObject", "Drawer", "Paper", "Fireplace", "GameEndingDoor", "LockKeySlot",
           "InteractableDisplayType"}
PRIMITIVES = {"box", "cylinder", "plane", "sphere"}


def rotation(euler):
    """The engine's Euler rotation (degrees, yaw then pitch then roll: Ry * Rx * Rz) as rows."""
    x, y, z = (math.radians(a) for a in euler)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]

    return mul(mul(ry, rx), rz)


def place(r, scale, offset, p):
    v = [p[i] * scale[i] for i in range(3)]
    return [sum(r[i][j] * v[j] for j in range(3)) + offset[i] for i in range(3)]


def outline(shape):
    if shape == "cylinder":
        return [(0.5 * math.cos(math.radians(30 * i)), y, 0.5 * math.sin(math.radians(30 * i)))
                for y in (-0.5, 0.5) for i in range(12)]
    if shape == "sphere":
        d = 0.5 / math.sqrt(3)
        return ([(s if i == 0 else 0, s if i == 1 else 0, s if i == 2 else 0) for i in range(3) for s in (-0.5, 0.5)] +
                [(d * sx, d * sy, d * sz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)])
    if shape == "plane":
        return [(x, 0, z) for x in (-0.5, 0.5) for z in (-0.5, 0.5)]
    return [(x, y, z) for x in (-0.5, 0.5) for y in (-0.5, 0.5) for z in (-0.5, 0.5)]


def model_box(path):
    """The box round a model's vertices as the engine draws it: the glTF's X mirrored into our left hand."""
    with open(path, "rb") as f:
        data = f.read()
    length = struct.unpack("<I", data[12:16])[0]
    gltf = json.loads(data[20:20 + length])
    lo, hi = [math.inf] * 3, [-math.inf] * 3
    for mesh in gltf["meshes"]:
        for prim in mesh["primitives"]:
            acc = gltf["accessors"][prim["attributes"]["POSITION"]]
            lo = [min(lo[i], acc["min"][i]) for i in range(3)]
            hi = [max(hi[i], acc["max"][i]) for i in range(3)]
    lo[0], hi[0] = -hi[0], -lo[0]
    return ("box", [(lo[i] + hi[i]) / 2 for i in range(3)], [0, 0, 0], [hi[i] - lo[i] for i in range(3)])


class Props:
    def __init__(self, root):
        self.dir = os.path.join(root, "assets", "props")
        self.cache = {}

    def parts(self, shape):
        if shape not in self.cache:
            path = os.path.join(self.dir, shape + ".json")
            if os.path.exists(path):
                with open(path) as f:
                    recipe = json.load(f)
                if "model" in recipe:
                    self.cache[shape] = [model_box(os.path.join(os.path.dirname(os.path.dirname(self.dir)),
                                                                recipe["model"]))]
                else:
                    self.cache[shape] = [(p.get("shape", "box"), p.get("position", [0, 0, 0]),
                                          p.get("rotation", [0, 0, 0]), p.get("scale", [1, 1, 1]))
                                         for p in recipe["parts"]]
            else:
                self.cache[shape] = None
        return self.cache[shape]


def drawn_middle(obj, objects, props):
    points = []

    def add(o, top):
        if not o.get("activeInHierarchy", True):
            return
        types = {c["type"] for c in o["components"]}
        if not top and types & TARGETS:
            return
        r = rotation(o["rotation"])
        for c in o["components"]:
            if c["type"] != "MeshRenderer" or not c.get("enabled", True):
                continue
            shape = c["fields"].get("shape", "box")
            parts = props.parts(shape)
            if parts is None and shape not in PRIMITIVES and shape != "figure":
                shape = "box"  # drawn as a box, as the renderer does
            if parts is None:
                if shape != "figure":
                    points.extend(place(r, o["scale"], o["position"], p) for p in outline(shape))
                continue
            for part_shape, at, turn_by, size in parts:
                pr = rotation(turn_by)
                for p in outline(part_shape):
                    local = place(pr, size, at, p)
                    points.append(place(r, o["scale"], o["position"], local))
        prefix = o["path"] + "/"
        for path, child in objects.items():
            if path.startswith(prefix) and "/" not in path[len(prefix):]:
                add(child, False)

    add(obj, True)
    if not points:
        return obj["position"]
    return [(min(p[i] for p in points) + max(p[i] for p in points)) / 2 for i in range(3)]


def turn(yaw_from, yaw_to):
    return (yaw_to - yaw_from + 540) % 360 - 180


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("route")
    ap.add_argument("out")
    ap.add_argument("--bin", default="build/debug/house-escape")
    args = ap.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    runner = Runner(os.path.abspath(args.bin), root)
    props = Props(root)
    rel = os.path.relpath(args.route, root)
    lines = ["# Made by tools/route.py from " + rel + "; edit the route and run it again rather than this file."]
    for path, number, line in read_route(args.route, []):
        where = f"{os.path.relpath(path, root)}:{number}"
        words = line.split()
        if not line.startswith("@"):
            lines.append(line)
            continue
        try:
            objects = runner.state(lines)
        except RuntimeError as e:
            sys.exit(f"{where}: the script up to here failed: {e}")
        at, yaw, pitch, eye = pose(objects)
        if words[0] == "@walk":
            x, z = map(float, words[1].split(","))
            dist = math.hypot(x - at[0], z - at[2])
            heading = math.degrees(math.atan2(x - at[0], z - at[2]))
            seconds = dist / WALK_SPEED
            lines += [f"look {round(turn(yaw, heading) / LOOK_DEGREES_PER_PIXEL)} {round(-pitch / LOOK_DEGREES_PER_PIXEL)}",
                      "frames 10", f"hold W {seconds:.2f}", f"wait {seconds + 0.15:.2f}"]
            end = pose(runner.state(lines))[0]
            miss = math.hypot(end[0] - x, end[2] - z)
            if miss > MISS_TOLERANCE:
                sys.exit(f"{where}: the walk to {x},{z} ends at {end[0]:.2f},{end[2]:.2f}, {miss:.2f} m short")
        elif words[0] == "@aim":
            target = words[1]
            if target in objects:
                tx, ty, tz = drawn_middle(objects[target], objects, props)
                expected = target
            else:
                tx, ty, tz = map(float, target.split(","))
                expected = None
            if len(words) > 2:
                expected = words[2]
            dx, dy, dz = tx - eye[0], ty - eye[1], tz - eye[2]
            heading = math.degrees(math.atan2(dx, dz))
            down = math.degrees(-math.atan2(dy, math.hypot(dx, dz)))
            lines += [f"look {round(turn(yaw, heading) / LOOK_DEGREES_PER_PIXEL)} "
                      f"{round((down - pitch) / LOOK_DEGREES_PER_PIXEL)}", "frames 10"]
            # a way that waits for something elsewhere is a target too, answered with its refusal
            player = runner.state(lines)["Player"]
            got = (field(player, "PlayerHandler", "interactableObject")
                   or field(player, "PlayerHandler", "waitingLock"))
            if expected and got != expected:
                sys.exit(f"{where}: looking at {target} targets {got}, not {expected}")
        else:
            sys.exit(f"{where}: unknown route line '{words[0]}'")
    with open(args.out, "w") as f:
        f.write("\n".join(lines) + "\n")
    try:
        runner.state(lines)
    except RuntimeError as e:
        sys.exit(f"the whole script fails: {e}")
    print(f"wrote {args.out}: {len(lines)} lines")


if __name__ == "__main__":
    main()
