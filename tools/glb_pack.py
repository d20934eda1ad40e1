#!/usr/bin/env python3
"""Packs a .glb's vertex data smaller after Blender's export: normals as signed bytes, texture
coordinates as normalised shorts and skin weights as normalised bytes, all decoded back to floats by
the game's loader. Positions, indices, animation and images are kept as they are.

    tools/glb_pack.py FILE.glb [...]     # rewrites each file in place; running it twice changes nothing
"""
import json
import struct
import sys

from glb_info import read_glb  # the one .glb reader of the tools

FLOAT = 5126
BYTE, UNSIGNED_BYTE, UNSIGNED_SHORT = 5120, 5121, 5123
COUNT = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
EXTENSION = "KHR_mesh_quantization"


def read(path):
    try:
        return read_glb(path)
    except ValueError as e:
        raise SystemExit(str(e))


def floats(doc, binary, index):
    acc = doc["accessors"][index]
    view = doc["bufferViews"][acc["bufferView"]]
    n = COUNT[acc["type"]]
    stride = view.get("byteStride", 4 * n)
    base = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    return [struct.unpack_from("<" + "f" * n, binary, base + i * stride) for i in range(acc["count"])]


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def pack_normals(values):
    # Each element padded to four bytes: vertex attributes stay 4-byte aligned.
    out = bytearray()
    for v in values:
        out += struct.pack("<bbbb", *(clamp(round(c * 127), -127, 127) for c in v), 0)
    return bytes(out), BYTE, 4


def pack_unit(values, fmt, scale, ctype):
    n = len(values[0]) if values else 1
    elem = struct.calcsize("<" + fmt * n)
    pad = (-elem) % 4
    out = bytearray()
    for v in values:
        out += struct.pack("<" + fmt * n, *(clamp(round(c * scale), 0, int(scale)) for c in v)) + b"\0" * pad
    return bytes(out), ctype, elem + pad


def pack_weights(values):
    # Rounded so each vertex's weights still sum to exactly 255.
    out = bytearray()
    for v in values:
        q = [clamp(round(c * 255), 0, 255) for c in v]
        q[q.index(max(q))] += 255 - sum(q)
        out += struct.pack("<BBBB", *q)
    return bytes(out), UNSIGNED_BYTE, 4


def pack(path):
    doc, binary = read(path)
    replaced = {}  # accessor -> (bytes, componentType, stride)
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            for name, index in prim["attributes"].items():
                acc = doc["accessors"][index]
                if acc["componentType"] != FLOAT or index in replaced or acc.get("sparse"):
                    continue
                values = floats(doc, binary, index)
                if name == "NORMAL":
                    replaced[index] = pack_normals(values)
                elif name == "TEXCOORD_0" and all(0 <= c <= 1 for v in values for c in v):
                    replaced[index] = pack_unit(values, "H", 65535, UNSIGNED_SHORT)
                elif name == "WEIGHTS_0":
                    replaced[index] = pack_weights(values)
    if not replaced:
        return 0
    views = doc["bufferViews"]
    # Each packed accessor gets a view of its own; views no accessor or image uses any more are dropped.
    blobs = []
    for i, view in enumerate(views):
        start = view.get("byteOffset", 0)
        blobs.append([dict(view), binary[start:start + view["byteLength"]]])
    for index, (data, ctype, stride) in replaced.items():
        acc = doc["accessors"][index]
        view = dict(views[acc["bufferView"]])
        view.pop("byteOffset", None)
        view["byteLength"] = len(data)
        view["byteStride"] = stride
        acc["bufferView"] = len(blobs)
        acc.pop("byteOffset", None)
        acc["componentType"] = ctype
        acc["normalized"] = True
        acc.pop("min", None)
        acc.pop("max", None)
        blobs.append([view, data])
    used = set()
    for acc in doc["accessors"]:
        if "bufferView" in acc:
            used.add(acc["bufferView"])
    for img in doc.get("images", []):
        if "bufferView" in img:
            used.add(img["bufferView"])
    remap, out_views, body = {}, [], bytearray()
    for i, (view, data) in enumerate(blobs):
        if i not in used:
            continue
        body += b"\0" * ((-len(body)) % 4)
        view["byteOffset"] = len(body)
        view["byteLength"] = len(data)
        remap[i] = len(out_views)
        out_views.append(view)
        body += data
    body += b"\0" * ((-len(body)) % 4)
    for acc in doc["accessors"]:
        if "bufferView" in acc:
            acc["bufferView"] = remap[acc["bufferView"]]
    for img in doc.get("images", []):
        if "bufferView" in img:
            img["bufferView"] = remap[img["bufferView"]]
    doc["bufferViews"] = out_views
    doc["buffers"] = [{"byteLength": len(body)}]
    for key in ("extensionsUsed", "extensionsRequired"):
        if EXTENSION not in doc.setdefault(key, []):
            doc[key].append(EXTENSION)
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * ((-len(text)) % 4)
    total = 12 + 8 + len(text) + 8 + len(body)
    out = struct.pack("<III", 0x46546C67, 2, total)
    out += struct.pack("<II", len(text), 0x4E4F534A) + text
    out += struct.pack("<II", len(body), 0x004E4942) + bytes(body)
    open(path, "wb").write(out)
    return len(replaced)


if __name__ == "__main__":
    for p in sys.argv[1:]:
        pack(p)
