#!/usr/bin/env python3
"""Reads a .glb's JSON chunk and prints its structure: meshes (primitives, triangles, materials),
skins (joint names, most weights a vertex), animations (name, length), images (bytes) and the bytes
of each part of the binary chunk.

    tools/glb_info.py FILE.glb...            # one JSON object per file, by file name
    tools/glb_info.py --structure FILE.glb   # only what the re-export must keep: names, counts of
                                              # bones and clips, no byte sizes or float values
"""

import json
import struct
import sys
from pathlib import Path

COMPONENT_BYTES = {5120: 1, 5121: 1, 5122: 2, 5123: 2, 5125: 4, 5126: 4}
TYPE_COUNT = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def read_glb(path):
    data = Path(path).read_bytes()
    magic, version, length = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or version != 2 or length != len(data):
        raise ValueError(f"{path}: not a glTF 2.0 binary")
    off, doc, binary = 12, None, b""
    while off < length:
        clen, ctype = struct.unpack_from("<II", data, off)
        chunk = data[off + 8: off + 8 + clen]
        if ctype == 0x4E4F534A:
            doc = json.loads(chunk)
        elif ctype == 0x004E4942:
            binary = chunk
        off += 8 + clen
    return doc, binary


def accessor_values(doc, binary, index):
    acc = doc["accessors"][index]
    view = doc["bufferViews"][acc["bufferView"]]
    n = TYPE_COUNT[acc["type"]]
    size = COMPONENT_BYTES[acc["componentType"]]
    fmt = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}[acc["componentType"]]
    stride = view.get("byteStride", n * size)
    base = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    return [struct.unpack_from("<" + fmt * n, binary, base + i * stride) for i in range(acc["count"])]


def info(path, structure_only=False):
    doc, binary = read_glb(path)
    materials = [m.get("name", "") for m in doc.get("materials", [])]
    meshes = []
    for mesh in doc.get("meshes", []):
        prims = []
        for p in mesh["primitives"]:
            idx = p.get("indices")
            count = doc["accessors"][idx]["count"] if idx is not None else \
                doc["accessors"][p["attributes"]["POSITION"]]["count"]
            entry = {"material": materials[p["material"]] if "material" in p else None,
                     "attributes": sorted(p["attributes"])}
            if not structure_only:
                entry["triangles"] = count // 3
                entry["vertices"] = doc["accessors"][p["attributes"]["POSITION"]]["count"]
                if "JOINTS_0" in p["attributes"]:
                    weights = accessor_values(doc, binary, p["attributes"]["WEIGHTS_0"])
                    entry["most_weights"] = max(sum(1 for w in v if w > 0) for v in weights)
                pos = doc["accessors"][p["attributes"]["POSITION"]]
                entry["bounds"] = [pos["min"], pos["max"]]
            prims.append(entry)
        meshes.append({"name": mesh.get("name", ""), "primitives": prims})
    nodes = doc.get("nodes", [])
    skins = [{"name": s.get("name", ""), "joints": [nodes[j].get("name", "") for j in s["joints"]]}
             for s in doc.get("skins", [])]
    anims = []
    for a in doc.get("animations", []):
        entry = {"name": a.get("name", ""),
                 "channels": sorted({(nodes[ch["target"]["node"]].get("name", ""), ch["target"]["path"])
                                     for ch in a["channels"]})}
        entry["channels"] = [list(x) for x in entry["channels"]]
        if not structure_only:
            length = max(doc["accessors"][s["input"]]["max"][0] for s in a["samplers"])
            entry["length"] = round(length, 4)
            del entry["channels"]
            entry["channel_count"] = len(a["channels"])
        anims.append(entry)
    out = {"meshes": meshes, "materials": materials, "skins": skins, "animations": anims,
           "nodes": sorted(n.get("name", "") for n in nodes)}
    if not structure_only:
        out["bytes"] = Path(path).stat().st_size
        images = []
        for im in doc.get("images", []):
            v = doc["bufferViews"][im["bufferView"]] if "bufferView" in im else None
            images.append({"name": im.get("name", ""), "bytes": v["byteLength"] if v else 0})
        out["images"] = images
        anim_views = set()
        for a in doc.get("animations", []):
            for s in a["samplers"]:
                anim_views.add(doc["accessors"][s["input"]]["bufferView"])
                anim_views.add(doc["accessors"][s["output"]]["bufferView"])
        out["animation_bytes"] = sum(doc["bufferViews"][v]["byteLength"] for v in anim_views)
    return out


def main(argv):
    structure = "--structure" in argv
    files = [a for a in argv if not a.startswith("--")]
    print(json.dumps({Path(f).name: info(f, structure) for f in files}, indent=1, sort_keys=True))


if __name__ == "__main__":
    main(sys.argv[1:])
