#!/usr/bin/env python3
"""Folder-level include graph of src/, and the layering rules it must keep.

Prints one line per edge ("game/player -> game/core  (12)": 12 includes), then checks:
  game      no include cycle between the game's folders (src/game/*)
  ads       nothing under src/platform/{uikit,input,render,device} includes the ad SDK (platform/adsdk)
  core      src/platform/core includes no other platform folder
Exits 1 when a held check fails, naming the includes that break it.

Usage: tools/include_graph.py [--check game,ads,core | --check all] [--quiet] [SRC_DIR]
Without --check it only prints the graph.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
CHECKS = ("game", "ads", "core")


def folder_of(rel):
    """The folder a path under src/ belongs to: game/player, platform/core, runner..."""
    parts = rel.split("/")
    if parts[0] in ("game", "platform") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0] if len(parts) > 1 else None


def read_graph(src):
    """{(from, to): [(file, included), ...]} for includes between two folders of src/."""
    edges = defaultdict(list)
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".inl")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            here = folder_of(rel)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for inc in INCLUDE.findall(text):
                if not os.path.exists(os.path.join(src, inc)):
                    continue  # a header beside the file or a generated one
                there = folder_of(inc)
                if here and there and here != there:
                    edges[(here, there)].append((rel, inc))
    return edges


def cycles(nodes, edges):
    """Strongly connected components of more than one folder (Tarjan)."""
    succ = defaultdict(set)
    for a, b in edges:
        if a in nodes and b in nodes:
            succ[a].add(b)
    index, low, stack, on, out = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(succ[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def shortest_loop(comp, edges):
    """The shortest way from the component's first folder back to itself, as a list of folders."""
    start, parent, todo = comp[0], {}, [comp[0]]
    while todo:
        nxt = []
        for a in todo:
            for x, b in sorted(edges):
                if x != a or b not in comp:
                    continue
                if b == start:
                    back = [a]
                    while back[-1] != start:
                        back.append(parent[back[-1]])
                    return back[::-1] + [start]
                if b not in parent:
                    parent[b] = a
                    nxt.append(b)
        todo = nxt
    return comp


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("src", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "src"))
    ap.add_argument("--check", default="", help="comma-separated: " + ",".join(CHECKS) + ", or all")
    ap.add_argument("--quiet", action="store_true", help="print only what fails")
    args = ap.parse_args()
    held = CHECKS if args.check == "all" else [c for c in args.check.split(",") if c]
    for c in held:
        if c not in CHECKS:
            ap.error(f"unknown check '{c}'")

    edges = read_graph(os.path.normpath(args.src))
    if not args.quiet:
        for (a, b), incs in sorted(edges.items()):
            print(f"{a} -> {b}  ({len(incs)})")

    failures = []
    if "game" in held:
        game = {f for e in edges for f in e if f.startswith("game/")}
        for comp in cycles(game, edges):
            loop = shortest_loop(comp, edges)
            lines = [f"include cycle between {', '.join(comp)}, for one: {' -> '.join(loop)}"]
            for a, b in zip(loop, loop[1:]):
                lines += [f"  {file} includes {inc}" for file, inc in edges[(a, b)]]
            failures.append("\n".join(lines))
    if "ads" in held:
        for (a, b), incs in sorted(edges.items()):
            if a in ("platform/uikit", "platform/input", "platform/render", "platform/device") and b == "platform/adsdk":
                failures += [f"{file} includes the ad SDK: {inc}" for file, inc in incs]
    if "core" in held:
        for (a, b), incs in sorted(edges.items()):
            if a == "platform/core" and b.startswith("platform/"):
                failures += [f"{file} (platform core) includes {inc}" for file, inc in incs]
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
