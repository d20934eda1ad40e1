#!/usr/bin/env python3
"""Rewrites a scene of hand-cut rooms and in-file templates into room shells and prefab files.

    tools/house_format.py OLD.json NEW.json [--prefabs DIR]

OLD.json is a scene as the house was kept before (its "templates" one level deep, each room's walls,
floor, ceiling and the skins on shared walls as boxes of their own). The output:
- every room (an object with a HouseRoom) that has walls gets a RoomShell with its size, looks and
  openings, and the boxes it builds are left out; a room keeps the boxes the shell does not make (a floor
  with a stairwell in it, the steps); the shell is checked to rebuild every box it replaces, to the
  micrometre, before any is left out;
- every template that is used becomes DIR/NAME.json (default: prefabs/ beside NEW.json), the unused are
  dropped, and the hand copies listed in GROUPS become prefabs of their own, their common part in the
  prefab and what differs in each copy;
- the whole scene is expanded again from the output and compared with the input, object by object.
Run it again on a newer OLD.json (the house as others have changed it) instead of merging by hand.
"""
import argparse
import copy
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_format import dumps  # noqa: E402
from scene_tree import expand_new  # noqa: E402

# Hand copies that become prefabs: name -> a pattern for the paths of the copies.
GROUPS = {
    "Wardrobe": r"House/\w+/(Left|Right)?Wardrobe",
    "KeySlot": r"House/Hall/ExitDoor/KeySlot\d",
    "Note": r"House/\w+/\w+Note",
    "NoteCopy": r"House/\w+/\w+NoteCopy",
    "PaperSheet": r"HUD/PaperSheet\d?",
    "CaptionRow": r"HUD/Captions/Row\d",
    "PaperClose": r"HUD/PaperClose\d?",
    "WardrobeDoor": r"House/Bedroom/\w+Wardrobe/Door",
    "CellarStep": r"House/Basement/Step\d+",
    "LivingCandle": r"House/LivingRoom/Candle\d",
}
SIDES = ["North", "South", "East", "West"]
SKIN = 0.01
MEET = 1e-4


def fail(msg):
    sys.exit("house_format: " + msg)


# ---- the old format, expanded -------------------------------------------------------------------------

def expand_old(obj, templates):
    """The object as the old loader built it, with the template it came from kept under "_tpl"."""
    o = copy.deepcopy(obj)
    if "template" in o:
        t = copy.deepcopy(templates[o.pop("template")])
        tname = obj["template"]
        override = o.pop("override", {})
        for k, v in o.items():
            t[k] = v
        for ctype, fields in override.items():
            for c in t.get("components", []):
                if c.get("type") == ctype:
                    c.update(copy.deepcopy(fields))
        t["_tpl"] = tname
        o = t
    if "children" in o:
        o["children"] = [expand_old(c, templates) for c in o["children"]]
    return o


def strip(o):
    """An expanded object without the converter's own notes, for comparison."""
    o = {k: v for k, v in o.items() if not k.startswith("_") and not (k in ("components", "children") and not v)}
    if "children" in o:
        o["children"] = [strip(c) for c in o["children"]]
    return o


# ---- room shells ----------------------------------------------------------------------------------------

def material(o):
    for c in o.get("components", []):
        if c["type"] == "MeshRenderer":
            return c.get("material", {}), c
    return None, None


def is_box_piece(o, tpls):
    return o.get("_tpl") in tpls and "scale" in o and "position" in o and not o.get("children")


def is_skin(o):
    comps = o.get("components", [])
    return (not o.get("_tpl") and len(comps) == 1 and comps[0]["type"] == "MeshRenderer"
            and comps[0].get("shape", "box") == "box" and "scale" in o and "position" in o
            and min(o["scale"]) == SKIN and not o.get("children") and "rotation" not in o)


def side_of(o, centre, skin):
    """Which side of the room a wall piece stands on, and the line of that side."""
    p, s = o["position"], o["scale"]
    thin = 2 if s[2] < s[0] else 0
    if s[1] <= min(s[0], s[2]):
        return None
    off = 0.105 if skin else 0  # a skin stands half a wall and half a skin inside the room
    if thin == 2:
        side = 0 if p[2] > centre[1] else 1
        line = p[2] + (off if side == 0 else -off)
    else:
        side = 2 if p[0] > centre[0] else 3
        line = p[0] + (off if side == 2 else -off)
    return side, round(line, 6)


def generate(shell, at_earlier):
    """The boxes a RoomShell builds: (name, centre, size, solid, look), as the game builds them."""
    lo, hi, t = shell["min"], shell["max"], shell.get("wallThickness", 0.2)
    out = []
    cx, cz = (lo[0] + hi[0]) / 2, (lo[2] + hi[2]) / 2
    w, d = hi[0] - lo[0], hi[2] - lo[2]
    if shell.get("floor", True):
        out.append(("Floor", [cx, lo[1] - 0.05, cz], [w, 0.1, d], True, "floor"))
    if shell.get("ceiling", True):
        out.append(("Ceiling", [cx, hi[1] + 0.05, cz], [w, 0.1, d], True, "ceiling"))
    skinned = [False] * 4
    for s in (0, 1, 3, 2):
        along, across, line, a, b, inward = wall_line(s, lo, hi)
        cuts = [(op["at"] - op["width"] / 2, op["at"] + op["width"] / 2, lo[1] + op.get("sill", 0),
                 lo[1] + op.get("sill", 0) + op.get("height", 2.1))
                for op in shell.get("openings", []) if SIDES.index(op["wall"]) == s]
        owner = None
        for other in at_earlier:
            os_ = s ^ 1
            if other["_skinned"][os_]:
                continue
            o = wall_line(os_, other["min"], other["max"])
            if abs(o[2] - line) > MEET:
                continue
            if other["min"][1] >= hi[1] - MEET or other["max"][1] <= lo[1] + MEET:
                continue
            if o[3] >= b - MEET or o[4] <= a + MEET:
                continue
            owner = other
            for op in other.get("openings", []):
                if SIDES.index(op["wall"]) != os_:
                    continue
                fy = other["min"][1]
                cuts.append((op["at"] - op["width"] / 2, op["at"] + op["width"] / 2, fy + op.get("sill", 0),
                             fy + op.get("sill", 0) + op.get("height", 2.1)))
            break
        skinned[s] = owner is not None
        cuts.sort()
        th = owner.get("wallThickness", 0.2) if owner else t
        a2, b2 = a, b
        n = [0]

        def piece(o1, o2, y1, y2):
            if o2 - o1 < MEET or y2 - y1 < MEET:
                return
            c, sz = [0, 0, 0], [0, 0, 0]
            c[along], sz[along] = (o1 + o2) / 2, o2 - o1
            c[1], sz[1] = (y1 + y2) / 2, y2 - y1
            c[across] = line + inward * (th / 2 + SKIN / 2) if owner else line
            sz[across] = SKIN if owner else th
            c, sz = [round(x, 6) for x in c], [round(x, 6) for x in sz]
            n[0] += 1
            out.append((f"Wall{SIDES[s]}{n[0]}", c, sz, owner is None, "wall"))

        cursor = a2
        for o1, o2, bottom, top in cuts:
            o1, o2 = max(o1, a2), min(o2, b2)
            if o2 <= o1:
                continue
            piece(cursor, o1, lo[1], hi[1])
            piece(o1, o2, lo[1], min(bottom, hi[1]))
            piece(o1, o2, max(top, lo[1]), hi[1])
            cursor = o2
        piece(cursor, b2, lo[1], hi[1])
    shell["_skinned"] = skinned
    return out


def wall_line(s, lo, hi):
    if s == 0:
        return 0, 2, hi[2], lo[0], hi[0], -1
    if s == 1:
        return 0, 2, lo[2], lo[0], hi[0], 1
    if s == 2:
        return 2, 0, hi[0], lo[2], hi[2], -1
    return 2, 0, lo[0], lo[2], hi[2], 1


def r6(v):
    v = round(v, 6)
    return int(v) if v == int(v) else v


def shell_room(room, earlier, log):
    """Replaces the room's wall, floor and ceiling boxes with a RoomShell, if the shell rebuilds them."""
    kids = room.get("children", [])
    hr = next((c for c in room.get("components", []) if c["type"] == "HouseRoom"), None)
    if not hr:
        return None
    centre = ((hr["areaMin"][0] + hr["areaMax"][0]) / 2, (hr["areaMin"][2] + hr["areaMax"][2]) / 2)
    walls = [k for k in kids if is_box_piece(k, ("Wall", "StoneWall")) and k["name"].startswith("Wall")]
    skins = [k for k in kids if is_skin(k) and k["name"].startswith("Wall")]
    floor = next((k for k in kids if k["name"] == "Floor" and is_box_piece(k, ("Floor",))), None)
    ceiling = next((k for k in kids if k["name"] == "Ceiling" and is_box_piece(k, ("Ceiling",))), None)
    solid = [w for w in walls if material(w)[1].get("enabled", True)]
    hidden = [w for w in walls if not material(w)[1].get("enabled", True)]
    if not solid:
        return None
    lines = {}
    for w in solid:
        sd = side_of(w, centre, False)
        if sd:
            lines.setdefault(sd[0], set()).add(sd[1])
    for w in skins + hidden:
        sd = side_of(w, centre, w in skins)
        if sd:
            lines.setdefault(sd[0], set()).add(sd[1])
    if any(len(v) != 1 for v in lines.values()) or len(lines) != 4:
        log.append(f"{room['name']}: its walls do not make four sides; left as it is")
        return None
    ln = {s: next(iter(v)) for s, v in lines.items()}
    ys = [w["position"][1] - w["scale"][1] / 2 for w in solid] + [w["position"][1] + w["scale"][1] / 2 for w in solid]
    lo = [r6(ln[3]), r6(min(ys)), r6(ln[1])]
    hi = [r6(ln[2]), r6(max(ys)), r6(ln[0])]
    thick = {r6(min(w["scale"][0], w["scale"][2])) for w in solid}
    if len(thick) != 1:
        log.append(f"{room['name']}: walls of several thicknesses; left as it is")
        return None
    looks = {json.dumps(material(w)[0], sort_keys=True) for w in walls + skins if w not in hidden}
    if len(looks) != 1:
        log.append(f"{room['name']}: walls of several looks; left as it is")
        return None
    shell = {"type": "RoomShell", "min": lo, "max": hi}
    if thick != {0.2}:
        shell["wallThickness"] = next(iter(thick))
    shell["wallLook"] = json.loads(next(iter(looks)))
    if floor:
        shell["floorLook"] = material(floor)[0]
    else:
        shell["floor"] = False
    if ceiling:
        shell["ceilingLook"] = material(ceiling)[0]
    else:
        shell["ceiling"] = False
    # Openings: the gaps between a solid side's full-height pieces, up to the lintel and from the sill.
    openings = []
    for s in range(4):
        mine = [w for w in solid if side_of(w, centre, False)[0] == s]
        if not mine:
            continue
        along = 0 if s < 2 else 2
        full = sorted((w for w in mine if abs(w["scale"][1] - (hi[1] - lo[1])) < MEET),
                      key=lambda w: w["position"][along])
        part = [w for w in mine if w not in full]
        edges = [(w["position"][along] - w["scale"][along] / 2, w["position"][along] + w["scale"][along] / 2)
                 for w in full]
        start = lo[along]
        gaps = []
        for e1, e2 in edges:
            if e1 > start + MEET:
                gaps.append((start, e1))
            start = max(start, e2)
        if hi[along] > start + MEET:
            gaps.append((start, hi[along]))
        for g1, g2 in gaps:
            if g2 - g1 < 0.1:
                log.append(f"{room['name']}: a {r6((g2 - g1) * 100)} cm slit in the {SIDES[s]} wall closed")
                continue
            bottom, top = lo[1], hi[1]
            for w in part:
                c = w["position"][along]
                if g1 - MEET < c < g2 + MEET:
                    y1, y2 = w["position"][1] - w["scale"][1] / 2, w["position"][1] + w["scale"][1] / 2
                    if abs(y1 - lo[1]) < MEET:
                        bottom = y2
                    if abs(y2 - hi[1]) < MEET:
                        top = y1
            op = {"wall": SIDES[s], "at": r6((g1 + g2) / 2), "width": r6(g2 - g1)}
            if abs(top - bottom - 2.1) > MEET:
                op["height"] = r6(top - bottom)
            if bottom - lo[1] > MEET:
                op["sill"] = r6(bottom - lo[1])
            openings.append(op)
    if openings:
        shell["openings"] = openings
    # The shell must rebuild every box it replaces.
    gen = dict(shell)
    built = generate(gen, earlier)
    replaced = [(k, True) for k in solid] + [(k, False) for k in skins]
    if floor:
        replaced.append((floor, True))
    if ceiling:
        replaced.append((ceiling, True))
    unmatched = list(built)
    for k, is_solid in replaced:
        hit = None
        for b in unmatched:
            if b[3] != is_solid:
                continue
            if is_solid and all(abs(b[1][i] - k["position"][i]) < 1e-6 and abs(b[2][i] - k["scale"][i]) < 1e-6
                                for i in range(3)):
                hit = b
                break
            # A hand cut a few centimetres off, which the shell closes.
            if is_solid and b[0] == k["name"] and all(abs(b[1][i] - k["position"][i]) < 0.051 and
                                                     abs(b[2][i] - k["scale"][i]) < 0.051 for i in range(3)):
                log.append(f"{room['name']}/{k['name']}: moved to meet its neighbours: centre {k['position']} -> "
                           f"{[r6(x) for x in b[1]]}, size {k['scale']} -> {[r6(x) for x in b[2]]}")
                hit = b
                break
            if not is_solid:
                # A skin's ends may reach into the walls across them: the part inside is never seen.
                inside = all(k["position"][i] - k["scale"][i] / 2 - 0.1 - 1e-6 <= b[1][i] - b[2][i] / 2 and
                             b[1][i] + b[2][i] / 2 <= k["position"][i] + k["scale"][i] / 2 + 0.1 + 1e-6 and
                             b[2][i] >= k["scale"][i] - 0.2 - 1e-6
                             for i in range(3))
                if inside:
                    hit = b
                    break
        if not hit:
            fail(f"{room['name']}/{k['name']}: the shell does not rebuild it ({shell})")
        unmatched.remove(hit)
    if unmatched:
        fail(f"{room['name']}: the shell builds boxes the room did not have: {unmatched}")
    earlier.append(gen)
    for h in hidden:
        log.append(f"{room['name']}/{h['name']}: an undrawn second collider on the wall of the room beside; left out")
    gone = {id(k) for k, _ in replaced} | {id(h) for h in hidden}
    room["children"] = [k for k in kids if id(k) not in gone]
    room["components"].append(shell)
    return shell


# ---- prefabs --------------------------------------------------------------------------------------------

def dict_patch(full, base):
    """The keys that, merged over `base`, give `full`; None where `base` has a key `full` lacks."""
    out = {}
    for k in base:
        if k not in full:
            return None
    for k, v in full.items():
        if k not in base:
            out[k] = v
        elif isinstance(v, dict) and isinstance(base[k], dict):
            sub = dict_patch(v, base[k])
            if sub is None:
                return None
            if sub:
                out[k] = sub
        elif v != base[k]:
            out[k] = v
    return out


def diff(full, base, write):
    """The instance keys that turn `base` (an expanded prefab) into `full` (an expanded object with notes),
    or None where the loader's rules cannot; children the prefab lacks are written by `write`."""
    out = {"name": full["name"]}
    for k in ("tag", "layer", "active", "position", "rotation", "scale"):
        if k in base and k not in full:
            return None
        if k in full and (k not in base or full[k] != base[k]):
            out[k] = full[k]
    bc, fc = base.get("components", []), full.get("components", [])
    types = [c["type"] for c in bc]
    if [c["type"] for c in fc[:len(bc)]] != types:
        return None
    override = {}
    for b, f in zip(bc, fc):
        ch = dict_patch(f, b)
        if ch is None:
            return None
        if ch:
            if types.count(b["type"]) > 1:
                return None
            override[b["type"]] = ch
    if override:
        out["override"] = override
    if len(fc) > len(bc):
        out["components"] = fc[len(bc):]
    bk, fk = base.get("children", []), full.get("children", [])
    if [c["name"] for c in fk if any(x["name"] == c["name"] for x in bk)] != [c["name"] for c in bk]:
        return None
    kids = []
    for c in fk:
        b = next((x for x in bk if x["name"] == c["name"]), None)
        if b is None:
            kids.append(write(c))
            continue
        d = diff(c, b, write)
        if d is None:
            return None
        if len(d) > 1:
            kids.append(d)
    if kids:
        out["children"] = kids
    return out


def common(objs):
    """What every one of the objects has, as an object of its own (None when their components differ)."""
    out = {}
    for k in ("tag", "layer", "active", "position", "rotation", "scale"):
        vals = [o.get(k, "\0none") for o in objs]
        if all(v == vals[0] for v in vals) and vals[0] != "\0none":
            out[k] = vals[0]
    tpls = {o.get("_tpl") for o in objs}
    if len(tpls) == 1 and None not in tpls:
        out["_tpl"] = next(iter(tpls))
    types = [[c["type"] for c in o.get("components", [])] for o in objs]
    if any(t != types[0] for t in types):
        return None
    comps = []
    for i, t in enumerate(types[0]):
        cs = [o["components"][i] for o in objs]
        c = {"type": t}
        for k, v in cs[0].items():
            if k != "type" and all(x.get(k, "\0none") == v for x in cs):
                c[k] = v
        comps.append(c)
    if comps:
        out["components"] = comps
    names = [c["name"] for c in objs[0].get("children", [])]
    kids = []
    for n in names:
        if not all(any(c["name"] == n for c in o.get("children", [])) for o in objs):
            continue
        sub = common([next(c for c in o["children"] if c["name"] == n) for o in objs])
        if sub is None:
            return None
        kids.append({"name": n, **sub})
    if kids:
        out["children"] = kids
    return out


def order(o):
    keys = ["name", "prefab", "tag", "layer", "active", "position", "rotation", "scale", "components",
            "override", "children"]
    return {k: o[k] for k in keys if k in o}


class Writer:
    def __init__(self, templates, prefabs, log):
        self.templates, self.prefabs, self.log = templates, prefabs, log
        self.used = set()

    def base(self, name):
        if name in self.prefabs:
            return expand_new({"prefab": name}, self.all())
        return strip(copy.deepcopy(self.templates[name]))

    def all(self):
        return {**{t: self.templates[t] for t in self.templates}, **self.prefabs}

    def write(self, o):
        """An expanded object as the file shows it: an instance of a prefab where one serves."""
        for p in (o.get("_prefab"), o.get("_tpl")):
            if not p:
                continue
            d = diff(o, self.base(p), self.write)
            if d is not None:
                self.used.add(p)
                return order({**d, "prefab": p})
            self.log.append(f"{o['name']}: differs from '{p}' in a way an instance cannot say; written out whole")
        body = {k: v for k, v in strip(o).items() if k != "children"}
        if o.get("children"):
            body["children"] = [self.write(c) for c in o["children"]]
        return order(body)


def walk(objs, path=""):
    for o in objs:
        p = f"{path}/{o['name']}" if path else o["name"]
        yield p, o
        yield from walk(o.get("children", []), p)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--prefabs")
    ap.add_argument("--use", help="a scene without templates: make its objects instances of these prefabs "
                                  "(comma-separated, from --prefabs) where that says them in fewer bytes")
    args = ap.parse_args()
    doc = json.load(open(args.old, encoding="utf-8"))
    if args.use:
        return use_prefabs(doc, args)
    if "templates" not in doc:
        fail(f"{args.old} has no \"templates\": it is in the new form already")
    templates = doc["templates"]
    objs = [expand_old(o, templates) for o in doc["objects"]]
    log = []
    # Rooms, in the order the game builds them, so each finds the walls of the rooms before it.
    earlier = []
    for p, o in walk(objs):
        if any(c["type"] == "HouseRoom" for c in o.get("components", [])):
            shell_room(o, earlier, log)
    reference = {"objects": [strip(o) for o in objs]}
    # Hand copies into prefabs of their own.
    groups = {}
    for name, pattern in GROUPS.items():
        members = [o for p, o in walk(objs) if re.fullmatch(pattern, p)]
        if len(members) < 2:
            continue
        base = common(members)
        if base is None:
            log.append(f"{name}: the copies differ in their components; left as they are")
            continue
        groups[name] = base
        for m in members:
            m["_prefab"] = name
    w = Writer(templates, {}, log)
    # A group's prefab is written like any object: its children may be instances of templates.
    files = {}
    for name, base in groups.items():
        files[name] = w.write({"name": name, **{k: v for k, v in base.items() if k != "_tpl"}})
    w.prefabs = files
    out_objs = [w.write(o) for o in objs]
    for t in sorted(w.used):
        if t not in files:
            files[t] = order({"name": t, **templates[t]})
    unused = sorted(set(templates) - w.used)
    new_doc = {"name": doc.get("name", "scene"), "objects": out_objs}
    # Check: the new form expands to the objects the old one gave, the replaced boxes aside.
    again = {"objects": [expand_new(o, files) for o in out_objs]}
    before = {}
    for p, o in walk(reference["objects"]):
        before.setdefault(p, []).append({k: v for k, v in o.items() if k != "children"})
    after = {}
    for p, o in walk(again["objects"]):
        after.setdefault(p, []).append({k: v for k, v in o.items() if k != "children"})
    for p in before:
        if before[p] != after.get(p):
            fail(f"{p} expands differently:\n  was {json.dumps(before[p])}\n  now {json.dumps(after.get(p))}")
    if set(after) != set(before):
        fail(f"objects added: {sorted(set(after) - set(before))}")
    folder = args.prefabs or os.path.join(os.path.dirname(os.path.abspath(args.new)), "prefabs")
    os.makedirs(folder, exist_ok=True)
    for name, body in files.items():
        with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as fh:
            fh.write(dumps(body))
    with open(args.new, "w", encoding="utf-8") as fh:
        fh.write(dumps(new_doc))
    for line in log:
        print(line)
    print(f"prefabs: {', '.join(sorted(files))}; unused templates dropped: {', '.join(unused)}")


def use_prefabs(doc, args):
    """Objects written out whole become instances of the named prefabs, where one says them in fewer bytes."""
    folder = args.prefabs or os.path.join(os.path.dirname(os.path.abspath(args.new)), "prefabs")
    files = {n[:-5]: json.load(open(os.path.join(folder, n), encoding="utf-8"))
             for n in sorted(os.listdir(folder)) if n.endswith(".json")}
    names = args.use.split(",")
    for n in names:
        if n not in files:
            fail(f"no prefab {n} in {folder}")
    objs = [expand_new(o, files) for o in doc["objects"]]
    reference = {p: strip(o) for p, o in walk(objs)}
    bases = {n: expand_new({"prefab": n}, files) for n in names}
    used = set()

    def write(o):
        best = None
        for n in names:
            d = diff(o, bases[n], write)
            if d is not None:
                inst = order({**d, "prefab": n})
                if best is None or len(json.dumps(inst)) < len(json.dumps(best)):
                    best = inst
        whole = {k: v for k, v in strip(o).items() if k != "children"}
        if o.get("children"):
            whole["children"] = [write(c) for c in o["children"]]
        whole = order(whole)
        if best is not None and len(json.dumps(best)) < len(json.dumps(whole)):
            used.add(best["prefab"])
            return best
        return whole

    out = {k: v for k, v in doc.items() if k != "objects"}
    out["objects"] = [write(o) for o in objs]
    again = {p: strip(o) for p, o in walk([expand_new(o, files) for o in out["objects"]])}
    for p in reference:
        a = {k: v for k, v in reference[p].items() if k != "children"}
        b = {k: v for k, v in again.get(p, {}).items() if k != "children"}
        if a != b:
            fail(f"{p} expands differently:\n  was {json.dumps(a)}\n  now {json.dumps(b)}")
    if set(again) != set(reference):
        fail("the objects differ")
    with open(args.new, "w", encoding="utf-8") as fh:
        fh.write(dumps(out))
    print(f"instances of {', '.join(sorted(used))}")


if __name__ == "__main__":
    main()
