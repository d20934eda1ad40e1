#!/usr/bin/python3
"""Makes the release folder of the web build: only what a browser is served, for any static host.

usage: web_site.py WEBBUILD SITE

From WEBBUILD (the emscripten build folder: the edition with ads at its top, the premium edition in
premium/) it writes SITE afresh:
  index.html  manifest.webmanifest  sw.js  icons/       the page, its install manifest and service worker
  house-escape.<hash>.js .wasm .data                    the game, named by its content
  premium/ (the same)                                   the premium edition, which the other one's
                                                        "Get Premium" opens
Each compressible file also as .gz and, where Debian's brotli is installed, .br: tools/web_serve.py (and
any host set up for it) sends those to browsers that take them.
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEB = os.path.join(ROOT, "src", "platform", "web")
GAME = ("house-escape.js", "house-escape.wasm", "house-escape.data")
ICONS = ("icon-192.png", "icon-512.png", "apple-touch-icon.png")
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest")
EDITIONS = (("", "House Escape", "House Escape"), ("premium", "House Escape Premium", "Premium"))
FILES_LINE = "  var FILES = {"


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def edition(build, out, name, short):
    os.makedirs(os.path.join(out, "icons"))
    files = {}
    for game in GAME:
        stem, ext = os.path.splitext(game)
        named = f"{stem}.{digest(os.path.join(build, game))[:10]}{ext}"
        shutil.copyfile(os.path.join(build, game), os.path.join(out, named))
        files[game] = named
    files["sw.js"] = "sw.js"
    with open(os.path.join(build, "index.html"), encoding="utf-8") as f:
        page = f.read().split("\n")
    lines = [i for i, line in enumerate(page) if line.startswith(FILES_LINE)]
    if len(lines) != 1:
        raise SystemExit(f"{build}/index.html: no single line starting {FILES_LINE.strip()!r}")
    page[lines[0]] = FILES_LINE[:-1] + json.dumps(files) + ";"
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write("\n".join(page))
    for icon in ICONS:
        shutil.copyfile(os.path.join(WEB, "icons", icon), os.path.join(out, "icons", icon))
    manifest = {
        "name": name, "short_name": short, "id": "./", "start_url": "./", "scope": "./",
        "display": "fullscreen", "orientation": "any", "background_color": "#000000",
        "theme_color": "#000000",
        "icons": [{"src": f"icons/icon-{s}.png", "sizes": f"{s}x{s}", "type": "image/png", "purpose": p}
                  for s in (192, 512) for p in ("any", "maskable")],
    }
    with open(os.path.join(out, "manifest.webmanifest"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1)
    kept = ["index.html", "manifest.webmanifest"] + [files[g] for g in GAME] + [
        "icons/" + i for i in ICONS]
    # The version is the whole of what the worker keeps: any change to any of it is a new build.
    version = hashlib.sha256("".join(
        digest(os.path.join(out, k)) for k in kept).encode()).hexdigest()[:16]
    with open(os.path.join(WEB, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("'@VERSION@'", json.dumps(version)).replace("['@FILES@']", json.dumps(kept))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)


def compress(site):
    brotli = shutil.which("brotli")
    for folder, _, names in os.walk(site):
        for n in names:
            if not n.endswith(COMPRESSED):
                continue
            path = os.path.join(folder, n)
            with open(path, "rb") as f, open(path + ".gz", "wb") as g:
                g.write(gzip.compress(f.read(), 9, mtime=0))
            if brotli:
                subprocess.run([brotli, "-q", "11", "-f", "-o", path + ".br", path], check=True)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build, site = (os.path.abspath(a) for a in sys.argv[1:])
    if os.path.exists(site):
        shutil.rmtree(site)
    for sub, name, short in EDITIONS:
        edition(os.path.join(build, sub), os.path.join(site, sub), name, short)
    compress(site)
    if not shutil.which("brotli"):
        print("web_site.py: no brotli (Debian's brotli package): gzip only")
    return 0


if __name__ == "__main__":
    sys.exit(main())
