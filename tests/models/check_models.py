#!/usr/bin/env python3
"""Checks the models of assets/models.

    check_models.py committed            # what the game ships: sources and .glb files pair up, every
                                         # skinned vertex has at most 4 weights, the killer has its clips
                                         # at the lengths the kill staging was timed to, the sizes hold
    check_models.py reexport BUILD_DIR   # re-exports every source with Blender and compares the
                                         # structure (meshes, materials, bones, clips and their names)
                                         # with what is committed; 77 (skipped) without Blender
"""

import gzip
import json
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
MODELS = ROOT / "assets" / "models"
sys.path.insert(0, str(ROOT / "tools"))
import glb_info  # noqa: E402

# The kill clip ends where the scene's kill animations call the game-over event (3 s); the others are
# the clip lengths the killer's animator plays them at.
KILLER_CLIPS = {"idle": 2.0, "walk": 1.0, "run": 0.7, "search": 3.0, "attack": 0.9, "hit": 0.5, "kill": 3.0}
# Every model together, as the web build's download compresses them: one package, gzip level 6.
GZIP_BUDGET = 150_000
KILLER_TRIANGLES = 2000
PROP_TRIANGLES = 600


def sources():
    return sorted(p.stem for p in (MODELS / "src").glob("*.py") if not p.stem.startswith("_"))


def committed():
    faults = []
    srcs = set(sources())
    glbs = {p.stem for p in MODELS.glob("*.glb")}
    for n in sorted(srcs - glbs):
        faults.append(f"{n}: a source without its exported .glb")
    for n in sorted(glbs - srcs):
        faults.append(f"{n}.glb: no source in assets/models/src")
    total = len(gzip.compress(b"".join((MODELS / f"{n}.glb").read_bytes() for n in sorted(glbs)), 6))
    for n in sorted(glbs):
        path = MODELS / f"{n}.glb"
        try:
            info = glb_info.info(path)
        except (ValueError, KeyError) as e:
            faults.append(f"{n}.glb: unreadable ({e})")
            continue
        tris = sum(p["triangles"] for m in info["meshes"] for p in m["primitives"])
        limit = KILLER_TRIANGLES if info["skins"] else PROP_TRIANGLES
        if tris > limit:
            faults.append(f"{n}.glb: {tris} triangles, more than {limit}")
        for m in info["meshes"]:
            for p in m["primitives"]:
                if "JOINTS_1" in p["attributes"]:
                    faults.append(f"{n}.glb: mesh {m['name']} has more than 4 weights a vertex")
                if p.get("most_weights", 0) > 4:
                    faults.append(f"{n}.glb: mesh {m['name']} weighs a vertex to {p['most_weights']} bones")
                if "TEXCOORD_0" not in p["attributes"] or p["material"] is None:
                    faults.append(f"{n}.glb: mesh {m['name']} has no textured material")
        if n == "killer":
            clips = {a["name"]: a["length"] for a in info["animations"]}
            if set(clips) != set(KILLER_CLIPS):
                faults.append(f"killer.glb: clips {sorted(clips)}, not {sorted(KILLER_CLIPS)}")
            for name, length in KILLER_CLIPS.items():
                if name in clips and abs(clips[name] - length) > 1e-3:
                    faults.append(f"killer.glb: clip {name} lasts {clips[name]} s, not {length} s")
            if len(info["skins"]) != 1:
                faults.append(f"killer.glb: {len(info['skins'])} skins, not one")
    if total > GZIP_BUDGET:
        faults.append(f"the models take {total} bytes gzipped, more than {GZIP_BUDGET}")
    print(f"{len(glbs)} models, {total} bytes gzipped")
    return faults


def reexport(build_dir):
    if shutil.which("blender") is None:
        print("skipped: no Blender here; the committed .glb files are what the game reads")
        return None
    out = Path(build_dir) / "models_reexport"
    shutil.rmtree(out, ignore_errors=True)
    run = subprocess.run([str(ROOT / "tools" / "models.sh"), "--out", str(out)], capture_output=True, text=True)
    if run.returncode != 0:
        return [f"tools/models.sh failed ({run.returncode}):\n{run.stderr[-3000:]}"]
    faults = []
    for n in sources():
        a = glb_info.info(MODELS / f"{n}.glb", structure_only=True)
        b = glb_info.info(out / f"{n}.glb", structure_only=True)
        if a != b:
            for key in sorted(set(a) | set(b)):
                if a.get(key) != b.get(key):
                    faults.append(f"{n}: {key} committed {json.dumps(a.get(key))[:400]}\n"
                                  f"   re-exported {json.dumps(b.get(key))[:400]}")
    return faults


def main(argv):
    if argv[:1] == ["committed"]:
        faults = committed()
    elif argv[:1] == ["reexport"] and len(argv) == 2:
        faults = reexport(argv[1])
        if faults is None:
            return 77
    else:
        print(__doc__)
        return 2
    for f in faults:
        print("FAIL", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
