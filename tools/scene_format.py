#!/usr/bin/env python3
"""Writes scene and prefab files as the game keeps them (the twin of src/platform/core/JsonWrite.cpp):
one space an indent, a list of numbers always on one line, and any object or list on one line where it fits
in 110 columns.

    tools/scene_format.py FILE...        rewrites each file in place (keys stay in their order)
    tools/scene_format.py --check FILE...  exits 1 naming each file that is not written so
"""
import json
import sys

WIDTH = 110
INDENT = 1


def _scalar(v):
    return json.dumps(v, ensure_ascii=False)


def _number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _number_list(v):
    return isinstance(v, list) and all(_number(e) for e in v)


def _structured(v):
    return isinstance(v, (list, dict))


def _size(v, limit):
    """The length of the one-line form, or anything beyond `limit` once it is known to pass it."""
    if not _structured(v):
        return len(_scalar(v))
    n = 2
    for i, (k, e) in enumerate(v.items() if isinstance(v, dict) else ((None, e) for e in v)):
        n += (2 if i else 0) + (len(_scalar(k)) + 2 if k is not None else 0) + _size(e, limit - n)
        if n > limit:
            return n
    return n


def _one_line(v):
    if isinstance(v, dict):
        return "{" + ", ".join(_scalar(k) + ": " + (_one_line(e) if _structured(e) else _scalar(e))
                               for k, e in v.items()) + "}"
    return "[" + ", ".join(_one_line(e) if _structured(e) else _scalar(e) for e in v) + "]"


def _write(v, column, depth, out):
    if not _structured(v):
        out.append(_scalar(v))
        return
    if not v or _number_list(v):
        out.append(_one_line(v))
        return
    if _size(v, WIDTH - column) <= WIDTH - column:
        out.append(_one_line(v))
        return
    pad = " " * ((depth + 1) * INDENT)
    obj = isinstance(v, dict)
    out.append("{\n" if obj else "[\n")
    items = list(v.items()) if obj else [(None, e) for e in v]
    for i, (k, e) in enumerate(items):
        if i:
            out.append(",\n")
        out.append(pad)
        col = len(pad)
        if obj:
            key = _scalar(k) + ": "
            out.append(key)
            col += len(key)
        _write(e, col + 1, depth + 1, out)
    out.append("\n" + " " * (depth * INDENT) + ("}" if obj else "]"))


def dumps(v):
    out = []
    _write(v, 0, 0, out)
    return "".join(out) + "\n"


def main(argv):
    check = argv[:1] == ["--check"]
    files = argv[1:] if check else argv
    bad = []
    for f in files:
        with open(f, encoding="utf-8") as fh:
            text = fh.read()
        want = dumps(json.loads(text))
        if text != want:
            if check:
                bad.append(f)
            else:
                with open(f, "w", encoding="utf-8") as fh:
                    fh.write(want)
    for f in bad:
        print(f"{f}: not in the scene format (tools/scene_format.py {f} rewrites it)")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
