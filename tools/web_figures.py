#!/usr/bin/python3
"""The web build's figures, measured side by side with the desktop window in one run (the README's web
section comes from its output):

  download   each file a first visit downloads from the release folder (build/web/site), as is, gzipped
             and brotli-compressed (the precompressed copies tools/web_serve.py sends)
  menu       from opening the page (a fresh phone, 915x412 at 2.625) to the main menu drawn, and to the
             first tap on Play that opens the play settings (the app-open ad may take the first ones);
             on localhost, then with Chromium's network throttled to 10 Mbit/s (20 ms latency)
  frames     frame times in the house at its start view: the page in headless Chromium on SwiftShader,
             reached by taps on Play and Start (the time between the game's frames, which the browser
             paces, at most 60 a second; and how many animation frames the page painted), at 1280x720 and
             at the phone's size; the desktop window on Mesa's software GL (--bench-frames after the
             opening fade: each frame as fast as it can, input to finished picture) at 1280x720 and at
             the phone's 2402x1082 pixels

usage: tools/web_figures.py [--web build/web] [--desktop build/release/house-escape] [--cpus 12-14]
                            [--seconds 10] [--runs 3] [--picture docs/web_phone.png]
                            [--parts download,menu,frames]
Both are pinned to the same cores (taskset), each software renderer given that many threads.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))

import web_test  # noqa: E402
from devtools import Browser  # noqa: E402

PHONE = (915, 412, 2.625)
THROTTLE = 10e6 / 8  # bytes a second: 10 Mbit/s
# Each game frame's start, kept by the page: the emscripten main loop runs one iteration per frame.
FRAME_HOOK = """(() => {
  window.heFrames = [];
  window.hePainted = 0;
  const loop = Browser.mainLoop, run = loop.runIter;
  loop.runIter = function (f) { window.heFrames.push(performance.now()); return run.call(this, f); };
  const paint = () => { window.hePainted++; requestAnimationFrame(paint); };
  requestAnimationFrame(paint);
  return true;
})()"""


def percentiles(ms):
    ms = sorted(ms)
    at = lambda q: ms[min(len(ms) - 1, int(q * (len(ms) - 1) + 0.5))]  # noqa: E731
    return at(0.5), at(0.9), at(0.99)


def download(site):
    with open(os.path.join(site, "index.html")) as f:
        files = json.loads(re.search(r"var FILES = (\{.*\});", f.read()).group(1))
    names = ["index.html"] + [files[g] for g in ("house-escape.js", "house-escape.wasm", "house-escape.data")]
    totals = [0, 0, 0]
    for name in names:
        sizes = [os.path.getsize(os.path.join(site, name + ext)) if os.path.exists(os.path.join(site, name + ext))
                 else 0 for ext in ("", ".gz", ".br")]
        totals = [t + s for t, s in zip(totals, sizes)]
        print(f"download {name}: {sizes[0]:,} B, {sizes[1]:,} B gzipped, {sizes[2]:,} B brotli")
    print(f"download total: {totals[0]:,} B, {totals[1]:,} B gzipped ({totals[1] / 1e6:.2f} MB), "
          f"{totals[2]:,} B brotli ({totals[2] / 1e6:.2f} MB)")


def menu_times(server, cpus, runs, layout, out, throttle=False):
    drawn, usable = [], []
    for run in range(runs):
        w, h, dpr = PHONE
        b = Browser(w, h, cpus=cpus)
        try:
            b.emulate(w, h, dpr)
            if throttle:
                b.call("Network.enable")
                b.call("Network.emulateNetworkConditions", offline=False, latency=20,
                       downloadThroughput=THROTTLE, uploadThroughput=THROTTLE)
            phone = web_test.Phone(b, out, f"menu{run}", w, h, layout)
            t0 = time.monotonic()
            b.navigate(server.url)
            phone.wait_picture("the main menu", phone.menu_shown, 120)
            drawn.append(time.monotonic() - t0)
            while True:
                phone.tap("mainmenu", "MenuCanvas/PlayButton")
                b.pump(0.3)
                if phone.play_settings_shown(phone.shot()):
                    break
                if time.monotonic() - t0 > 120:
                    raise web_test.Failure("Play never opened the play settings")
            usable.append(time.monotonic() - t0)
        finally:
            b.close()
        print(f"menu run {run + 1}: drawn after {drawn[-1]:.2f} s, Play opened the settings after {usable[-1]:.2f} s")
    fmt = lambda v: f"{min(v):.1f} / {statistics.median(v):.1f} / {max(v):.1f} s"  # noqa: E731
    where = "at 10 Mbit/s" if throttle else "on localhost"
    print(f"menu {where}, drawn (min/median/max of {runs}): {fmt(drawn)}; Play taking taps: {fmt(usable)}")


def browser_frames(server, cpus, seconds, w, h, dpr, layout, work, picture=None):
    b = Browser(w, h, cpus=cpus)
    try:
        b.emulate(w, h, dpr)
        b.navigate(server.url)
        # Into the house as a player gets there: Play, then Start, until the HUD is up.
        phone = web_test.Phone(b, work, f"frames{w}", w, h, layout)
        phone.open_menu()
        phone.open_play_settings()
        phone.start_game()
        b.evaluate(FRAME_HOOK)
        b.pump(seconds)
        stamps, painted = b.evaluate("[window.heFrames, window.hePainted]")
        if picture:
            b.screenshot(picture, scale=0.5)
        errors = list(b.errors)
    finally:
        b.close()
    gaps = [b2 - a for a, b2 in zip(stamps, stamps[1:])]
    p50, p90, p99 = percentiles(gaps)
    label = f"{w}x{h}" + (f" at {dpr:g} ({round(w * dpr)}x{round(h * dpr)} pixels)" if dpr != 1 else "")
    print(f"frames page {label}: {len(gaps) / seconds:.1f} game frames/s (mean {sum(gaps) / len(gaps):.1f} ms), "
          f"p50 {p50:.1f} ms, p90 {p90:.1f} ms, p99 {p99:.1f} ms, max {max(gaps):.1f} ms; "
          f"{painted / seconds:.1f} animation frames/s{'; console errors: ' + errors[0] if errors else ''}")


def desktop_frames(game, cpus, frames, w, h, work):
    script = os.path.join(work, "house.txt")
    with open(script, "w") as f:
        f.write("scene 2\nwait 9\n")  # past the opening fade, as in the page
    threads = str(len(expand(cpus)))
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", LIBGL_ALWAYS_SOFTWARE="1", LP_NUM_THREADS=threads,
               ALSOFT_DRIVERS="null", SDL_AUDIODRIVER="dummy")
    cmd = ["taskset", "-c", cpus, game, "--script", script, "--size", f"{w}x{h}", "--bench-frames",
           str(frames), "--fresh-prefs", "--prefs", os.path.join(work, "prefs.json"), "--quiet"]
    r = subprocess.run(cmd, env=env, cwd=ROOT, capture_output=True, text=True, timeout=600)
    line = next((x for x in r.stdout.splitlines() if x.startswith("bench-frames:")), None)
    if r.returncode != 0 or not line:
        raise web_test.Failure(f"the desktop bench failed ({r.returncode}): {r.stderr[-500:]}")
    print(f"frames desktop {line[len('bench-frames: '):]}")


def expand(cpus):
    out = []
    for part in cpus.split(","):
        a, _, b = part.partition("-")
        out += list(range(int(a), int(b or a) + 1))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--web", default=os.path.join(ROOT, "build", "web"))
    ap.add_argument("--desktop", default=os.path.join(ROOT, "build", "release", "house-escape"))
    ap.add_argument("--cpus", default="12-14")
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--frames", type=int, default=600)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--picture", help="also keep a phone-sized picture of the house from the page there")
    ap.add_argument("--parts", default="download,menu,frames", help="which figures to measure")
    a = ap.parse_args()
    os.environ["LP_NUM_THREADS"] = str(len(expand(a.cpus)))
    layout = web_test.Layout()
    server = web_test.Server(os.path.join(a.web, "site"))
    parts = a.parts.split(",")
    with tempfile.TemporaryDirectory(prefix="he-web-figures-") as work:
        try:
            load = os.getloadavg()
            print(f"cores {a.cpus}; load average {load[0]:.1f} at the start")
            if "download" in parts:
                download(server.site)
            if "menu" in parts:
                menu_times(server, a.cpus, a.runs, layout, work)
                menu_times(server, a.cpus, a.runs, layout, work, throttle=True)
            if "frames" not in parts:
                return 0
            w, h, dpr = PHONE
            # Side by side: each size in the page, then in the desktop window, one after the other.
            browser_frames(server, a.cpus, a.seconds, 1280, 720, 1, layout, work)
            desktop_frames(a.desktop, a.cpus, a.frames, 1280, 720, work)
            browser_frames(server, a.cpus, a.seconds, w, h, dpr, layout, work, a.picture)
            desktop_frames(a.desktop, a.cpus, a.frames, round(w * dpr), round(h * dpr), work)
            print(f"load average {os.getloadavg()[0]:.1f} at the end")
        finally:
            server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
