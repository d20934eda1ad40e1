#!/usr/bin/env python3
"""Scene files as the game builds them, for tools and tests that read the scenes: each object with the
prefabs it names laid under it by the loader's rules (src/platform/core/SceneLoader.h): an instance's keys
replace the prefab's, its "components" are added, its "override" patches the fields of the prefab's
components of each type (objects merged key by key), and its children merge with the prefab's of the same
name.

    load_scene(PATH) -> the scene, every object expanded (prefabs from the scene and prefabs/ beside it)
"""
import copy
import json
import os


def merged(base, patch):
    if not isinstance(base, dict) or not isinstance(patch, dict):
        return copy.deepcopy(patch)
    out = copy.deepcopy(base)
    for k, v in patch.items():
        out[k] = merged(out[k], v) if k in out else copy.deepcopy(v)
    return out


def resolve(node, prefabs):
    """The levels an object is built from: its prefab's, deepest first, then its own."""
    chain = [node]
    while "prefab" in chain[0]:
        chain.insert(0, prefabs[chain[0]["prefab"]])
    return chain


def build(layers, prefabs):
    out, comps, kids = {}, [], []
    for layer in layers:
        for k in ("name", "tag", "layer", "active", "position", "rotation", "scale"):
            if k in layer:
                out[k] = copy.deepcopy(layer[k])
        for ctype, fields in layer.get("override", {}).items():
            hit = [c for c in comps if c["type"] == ctype]
            if not hit:
                raise ValueError(f"the override of {ctype} on {out.get('name')} has nothing to patch")
            for c in hit:
                for f, v in fields.items():
                    c[f] = merged(c[f], v) if f in c else copy.deepcopy(v)
        comps += [copy.deepcopy(c) for c in layer.get("components", [])]
        lower = len(kids)
        used = [False] * lower
        for ch in layer.get("children", []):
            chain = resolve(ch, prefabs)
            name = next((lv["name"] for lv in reversed(chain) if "name" in lv), "")
            for i in range(lower):
                if not used[i] and kids[i][0] == name:
                    used[i] = True
                    kids[i][1].extend(chain)
                    break
            else:
                kids.append((name, chain))
    if comps:
        out["components"] = comps
    if kids:
        out["children"] = [build(chain, prefabs) for _, chain in kids]
    return out


def expand_new(obj, prefabs):
    return build(resolve(obj, prefabs), prefabs)


def load_scene(path):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    prefabs = {}
    folder = os.path.join(os.path.dirname(os.path.abspath(path)), "prefabs")
    if os.path.isdir(folder):
        for n in sorted(os.listdir(folder)):
            if n.endswith(".json"):
                with open(os.path.join(folder, n), encoding="utf-8") as f:
                    prefabs[n[:-5]] = json.load(f)
    prefabs.update(doc.get("prefabs", {}))
    doc = dict(doc)
    doc["objects"] = [expand_new(o, prefabs) for o in doc["objects"]]
    doc.pop("prefabs", None)
    return doc
