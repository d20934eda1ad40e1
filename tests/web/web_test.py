#!/usr/bin/python3
"""The web build's release folder (WEBDIR/site) played in Debian's headless Chromium with a phone emulated
(915x412 CSS pixels at a pixel ratio of 2.625, touch on; then held upright, 412x915): the folder is served
from 127.0.0.1 by tools/web_serve.py, the main menu must
appear (checked on a screenshot), touches press Play and Start, a drag on the look area turns the view, the
stick walks, turning the phone upright mid-game lays the HUD out again, the play settings chosen survive a
reload (IndexedDB), and nothing goes to the console as an error. `store` holds the stored settings to the old
or the new state whatever happens to a save: the browser killed at moments during one, the origin's quota
too small for it, and a private window. `release` checks the folder holds only what is served, small enough,
and is served compressed; `install` that the page installs (its manifest, its service worker), that Get
Premium opens the premium edition beside it, and that after one visit, with no server and no network, the
premium edition plays and the one with ads shows its gate. On the web there is no Quit, and the console
holds no warning and no error but the ad units' own. Screenshots and the console land in OUTDIR.

usage: web_test.py WEBDIR OUTDIR [landscape|portrait|reload|store|release|install ...]   (default: all)
exit 0 passed, 1 failed, 77 skipped (no web build in WEBDIR, no chromium, no python3-websocket)
"""
import functools
import http.server
import json
import os
import re
import shutil
import sys
import tempfile
import threading
import time

SKIP = 77
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NEEDED = ("site/index.html", "site/sw.js", "site/premium/index.html")
# The game's own error lines when an ad unit has nothing to show (its rules log them as errors): expected
# on every start, since the web has no ad network to fill the units.
GAME_ERRORS = re.compile(r"\[ERROR f=\d+ t=[\d.]+\] (App open|Interstitial) ad is not ready yet\.$")
# Software GL in a busy machine gives a few frames a second: every wait is on what the page shows or logs,
# with room to spare.
SLOW = float(os.environ.get("HE_WEB_TEST_PATIENCE", "1"))
# The pictures are measured at about a CSS pixel each: enough for every check, and quick to read.
PICTURE_SCALE = 0.4

try:
    import websocket  # noqa: F401  (Debian's python3-websocket)
except ImportError:
    websocket = None

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from picture import Picture, changed_share  # noqa: E402
import web_serve  # noqa: E402
from scene_tree import load_scene  # noqa: E402


class Failure(Exception):
    pass


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        raise Failure(what)


# Where the scene files place a control, in CSS pixels of a W x H page. The menus and the HUD scale their
# 1920x1080 reference frame to fit the screen; a control anchored at one point of a full-screen parent
# sits at its anchor plus its offset at that scale (y runs up in the scene files). Only such controls are
# looked up here, and none that a banner moves.
class Layout:
    def __init__(self):
        self.scenes = {}
        for name in ("loading", "mainmenu", "gameplay"):
            self.scenes[name] = load_scene(os.path.join(ROOT, "scenes", name + ".json"))

    def rect(self, scene, path):
        objects = self.scenes[scene]["objects"]
        obj = None
        for part in path.split("/"):
            obj = next((o for o in objects if o["name"] == part), None)
            if obj is None:
                raise Failure(f"{scene}: no object {path}")
            objects = obj.get("children", [])
        ui = next(c for c in obj["components"] if c["type"] == "UIRect")
        if ui.get("anchorMin") != ui.get("anchorMax") or ui.get("pivot", [0.5, 0.5]) != [0.5, 0.5]:
            raise Failure(f"{path}: the test places only controls anchored at one point, pivot centred")
        return ui["anchorMin"], ui.get("anchoredPosition", [0, 0]), ui.get("sizeDelta", [0, 0])

    def centre(self, scene, path, w, h):
        (ax, ay), (px, py), _ = self.rect(scene, path)
        k = min(w / 1920, h / 1080)
        return ax * w + px * k, (1 - ay) * h - py * k

    def box(self, scene, path, w, h, grow=1.0):
        """The control's rect as a region (fractions of the page)."""
        (cx, cy), (_, _, (sw, sh)) = self.centre(scene, path, w, h), self.rect(scene, path)
        k = min(w / 1920, h / 1080) * grow
        return ((cx - sw * k / 2) / w, (cy - sh * k / 2) / h, sw * k / w, sh * k / h)


class Server:
    """The release folder as tools/web_serve.py serves it, on 127.0.0.1 at a port the system picks."""

    def __init__(self, site):
        self.site = site
        self.httpd = web_serve.server(site)
        self.root = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.url = self.root + "index.html"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
        self.port, self.httpd = self.httpd.server_address[1] if self.httpd else self.port, None

    def restart(self):
        """Up again on the same port (the same origin, whose worker and storage the browser keeps)."""
        if not self.httpd:
            self.httpd = web_serve.server(self.site, port=self.port)
            threading.Thread(target=self.httpd.serve_forever, daemon=True).start()


def console_faults(b):
    """The page's errors but the game's own ad lines, and its warnings."""
    return [e for e in b.errors if not GAME_ERRORS.search(e.split(": ", 1)[-1])] + list(b.warnings)


def write_console(b, out, name):
    with open(os.path.join(out, f"{name}-console.txt"), "w") as f:
        for t, level, text in b.console:
            f.write(f"{t:8.2f} {level:7} {text}\n")
        for e in b.errors:
            f.write(f"ERROR {e}\n")
        for w in b.warnings:
            f.write(f"WARNING {w}\n")


class Phone:
    def __init__(self, browser, out, name, w, h, layout):
        self.b, self.out, self.name, self.w, self.h, self.layout = browser, out, name, w, h, layout
        self.shots = 0

    def shot(self, label=None):
        png = self.b.screenshot(scale=PICTURE_SCALE)
        if label:
            self.shots += 1
            with open(os.path.join(self.out, f"{self.name}-{self.shots:02d}-{label}.png"), "wb") as f:
                f.write(png)
        return Picture(png)

    def wait_picture(self, what, seen, seconds):
        deadline = time.monotonic() + seconds * SLOW
        while True:
            p = self.shot()
            if seen(p):
                return p
            if time.monotonic() > deadline:
                self.shot("timeout")
                raise Failure(f"waited {seconds * SLOW:.0f} s for {what}")
            self.b.pump(0.3)

    def at(self, scene, path):
        return self.layout.centre(scene, path, self.w, self.h)

    def region(self, scene, path, grow=1.0):
        return self.layout.box(scene, path, self.w, self.h, grow)

    def tap(self, scene, path):
        x, y = self.at(scene, path)
        self.b.tap(x, y)

    # The screens, as a player sees them.
    def menu_shown(self, p):
        play = self.region("mainmenu", "MenuCanvas/PlayButton")
        return p.deviation(play) > 15 and p.red_share(self.region("mainmenu", "MenuCanvas/Title", 1.0)) > 0.02

    def play_settings_shown(self, p):
        return (p.deviation(self.region("mainmenu", "MenuCanvas/PlaySettings/StartButton")) > 15 and
                p.deviation(self.region("mainmenu", "MenuCanvas/PlaySettings/DifficultyRight")) > 15)

    def hud_shown(self, p):
        # Controls along the bottom: a banner across the top (a phone held upright) moves the top ones.
        return (p.deviation(self.region("gameplay", "HUD/Gameplay/MoveStick")) > 12 and
                p.bright_share(self.region("gameplay", "HUD/Gameplay/CrouchButton")) > 0.01)

    def tips_checked(self, p):
        return p.red_share(self.region("mainmenu", "MenuCanvas/PlaySettings/TipsToggle", 0.6)) > 0.2

    def open_menu(self, since=0.0):
        line = self.b.wait_for(r"Name: Title Status: True", 120 * SLOW, since)
        check(line is not None, "the main menu's scene starts (its title logs itself)")
        t0 = self.b.now()
        menu = self.wait_picture("the main menu", self.menu_shown, 60)
        self.shot("menu")
        print(f"     the menu showed {self.b.now():.1f} s after the page opened ({self.b.now() - t0:.1f} s "
              "after its scene started)")
        play, quit_ = (self.region("mainmenu", "MenuCanvas/" + n) for n in ("PlayButton", "QuitButton"))
        left = (0.0, 0.4, 0.2, 0.3)
        check(menu.deviation(play) > 15 and menu.mean(left) < 20,
              f"the menu's buttons are drawn where the scene puts them (detail {menu.deviation(play):.0f}) "
              f"over a dark backdrop (mean {menu.mean(left):.0f})")
        # A page cannot quit: the browser closes the tab.
        check(menu.deviation(quit_) < 6 and menu.mean(quit_) < 20,
              f"no Quit on the web (detail {menu.deviation(quit_):.0f}, mean {menu.mean(quit_):.0f} where it was)")
        return menu

    def open_play_settings(self):
        # The app-open ad may come up over the menu just then; a tap on it only closes it, so a player taps
        # Play again.
        for attempt in range(4):
            self.tap("mainmenu", "MenuCanvas/PlayButton")
            try:
                return self.wait_picture("the play settings", self.play_settings_shown, 20 if attempt == 3 else 8)
            except Failure:
                if attempt == 3:
                    raise
                print("     no play settings yet: tapping Play again")

    def start_game(self):
        self.tap("mainmenu", "MenuCanvas/PlaySettings/StartButton")
        line = self.b.wait_for(r"LookArea Status: True", 60 * SLOW)
        check(line is not None, "Start loads the house: its touch controls come up")
        hud = self.wait_picture("the HUD over the house", self.hud_shown, 90)
        self.shot("house")
        return hud

    def look_and_walk(self):
        self.b.pump(1.0)
        before = self.shot("before-look")
        self.b.pump(1.0)
        still = self.shot()
        idle = max(changed_share(before, still), 0.005)
        print(f"     untouched, {idle:.1%} of the view changes by itself")
        # A drag to the right across the look area, clear of every button.
        x0, y0 = 0.62 * self.w, 0.45 * self.h
        self.b.drag((x0, y0), (x0 + 0.06 * self.w, y0), seconds=0.8, steps=16)
        self.b.pump(1.0)
        turned = self.shot("after-look")
        share = changed_share(before, turned)
        check(share > max(0.15, 4 * idle), f"the drag turned the view ({share:.0%} of it changed)")
        # The view must have come to rest, or the walk below would be credited with the turn's last frames.
        self.b.pump(1.0)
        rested = self.shot()
        idle = max(idle, changed_share(turned, rested))
        turned = rested
        # The stick pushed up and held: the player walks forward, down the hall.
        sx, sy = self.at("gameplay", "HUD/Gameplay/MoveStick")
        reach = 120 * min(self.w / 1920, self.h / 1080)
        self.b.hold((sx, sy), 2.5 * SLOW, finger=1, moved_to=(sx, sy - reach))
        self.b.pump(1.0)
        walked = self.shot("after-walk")
        share = changed_share(turned, walked)
        check(share > max(0.1, 4 * idle), f"the stick walked ({share:.0%} of the view changed)")

    def turn_upright(self):
        """The phone turned upright mid-game: the canvas follows and the HUD is laid out again for the
        new shape, its stick in the new bottom-left corner."""
        self.w, self.h = self.h, self.w
        self.b.emulate(self.w, self.h, 2.625)
        self.wait_picture("the HUD laid out upright", self.hud_shown, 30)
        p = self.shot("turned-upright")
        check((p.w < p.h) == (self.w < self.h), f"the picture turned with the phone ({p.w}x{p.h})")

    def change_play_settings(self, p):
        check(self.tips_checked(p), "the tips start switched on")
        since = self.b.now()
        self.tap("mainmenu", "MenuCanvas/PlaySettings/DifficultyRight")
        check(self.b.wait_for(r"Increase Diff", 20 * SLOW, since) is not None, "> raises the difficulty")
        self.tap("mainmenu", "MenuCanvas/PlaySettings/TipsToggle")
        changed = self.wait_picture("the tips switched off", lambda q: not self.tips_checked(q), 20)
        self.shot("settings-changed")
        return changed


def session(server, out, name, w, h, layout, steps):
    from devtools import Browser  # needs python3-websocket, whose absence main() reports
    b = Browser(w, h, cpus=os.environ.get("HE_WEB_TEST_CPUS"))
    phone = Phone(b, out, name, w, h, layout)
    try:
        b.emulate(w, h, 2.625)
        b.navigate(server.url)
        phone.open_menu()
        settings = phone.open_play_settings()
        if "reload" in steps:
            changed = phone.change_play_settings(settings)
            # The difficulty's name and its rules' text, both changed by ">".
            name_box = phone.region("mainmenu", "MenuCanvas/PlaySettings/DifficultyName")
            rules_box = phone.region("mainmenu", "MenuCanvas/PlaySettings/Rules")
            b.pump(1.5)  # the store is written at the end of a frame, and IndexedDB takes it after that
            b.console.clear()
            b.call("Page.reload", ignoreCache=True)
            phone.shots = max(phone.shots, 10)
            phone.open_menu()
            again = phone.open_play_settings()
            phone.shot("settings-after-reload")
            differs = changed_share(settings, changed, name_box) + changed_share(settings, changed, rules_box)
            same = changed_share(changed, again, name_box) + changed_share(changed, again, rules_box)
            check(differs > 0.05 and same < differs / 4,
                  f"the difficulty chosen survives a reload ({same:.0%} of its name and rules differ from "
                  f"the ones chosen, {differs:.0%} between the two difficulties)")
            check(not phone.tips_checked(again), "the tips stay switched off after a reload")
        if "play" in steps:
            phone.start_game()
            phone.look_and_walk()
            if w > h:
                phone.turn_upright()
    finally:
        write_console(b, out, name)
        faults = console_faults(b)
        loud = [t for _, level, t in b.console if level in ("log", "info") and t.startswith("[INFO")]
        b.close()
    check(not faults, f"no warnings and no errors in the page's console but the ad units' "
          f"({len(faults)}{': ' + faults[0] if faults else ''})")
    check(not loud, f"the game's info lines only in the console's verbose level ({len(loud)} not: "
          f"{loud[0] if loud else ''})")


# The preference file as the page's IndexedDB holds it (the game's store is mounted at /persist), read from
# the page itself: None when nothing is stored yet.
STORED_JS = """new Promise(function (done) {
  var open = indexedDB.open('/persist');
  open.onerror = function () { done('error: ' + open.error); };
  open.onsuccess = function () {
    var db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(null); return; }
    var get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/persist/prefs.json');
    get.onsuccess = function () {
      db.close();
      done(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
    };
    get.onerror = function () { db.close(); done('error: ' + get.error); };
  };
})"""
TIPS = "PlaySettings_TipSystem"


def stored(b):
    text = b.evaluate(STORED_JS)
    if text is None:
        return {}
    check(not text.startswith("error: "), f"the page reads its stored settings ({text[:80]})")
    try:
        return json.loads(text)["prefs"]
    except (ValueError, KeyError) as e:
        raise Failure(f"the stored settings are whole JSON ({e}: {text[:120]})")


def wait_stored(b, want, seconds):
    """Waits until the stored settings satisfy `want`; returns them."""
    end = time.monotonic() + seconds * SLOW
    while True:
        prefs = stored(b)
        if want(prefs) or time.monotonic() > end:
            return prefs
        b.pump(0.3)


def tips_of(prefs):
    return prefs.get(TIPS, {}).get("value")


def store_trials(server, out, layout):
    from devtools import Browser
    cpus = os.environ.get("HE_WEB_TEST_CPUS")
    errors = []

    def opened(name, profile=None, flags=()):
        b = Browser(915, 412, cpus=cpus, profile=profile, flags=flags)
        phone = Phone(b, out, name, 915, 412, layout)
        b.emulate(915, 412, 2.625)
        b.navigate(server.url)
        phone.open_menu()
        return b, phone

    def done(b, name, expected=None):
        write_console(b, out, name)
        errors.extend(f for f in console_faults(b) if not (expected and re.search(expected, f)))
        check(not b.lines("damaged|cannot read the stored"), f"{name}: the store read back whole")

    profile = tempfile.mkdtemp(prefix="he-store-")
    try:
        # A stored state to keep: the difficulty raised and the tips switched off.
        b, phone = opened("store-setup", profile)
        phone.change_play_settings(phone.open_play_settings())
        setup = wait_stored(b, lambda p: tips_of(p) == 0, 20)
        check(tips_of(setup) == 0, "the changed settings reach IndexedDB")
        done(b, "store-setup")
        b.close()

        # Killed at moments during the save of a switched toggle: the next start finds the old state or the
        # new one, every other setting as it was.
        for k, delay in enumerate((0.0, 0.15, 0.6)):
            name = f"store-kill-{k}"
            b, phone = opened(name, profile)
            phone.open_play_settings()
            before = stored(b)
            phone.tap("mainmenu", "MenuCanvas/PlaySettings/TipsToggle")
            b.pump(delay)
            b.kill()
            b, phone = opened(name + "-after", profile)
            after = stored(b)
            rest = lambda p: {k: v for k, v in p.items() if k != TIPS}  # noqa: E731
            check(rest(after) == rest(before) and tips_of(after) in (tips_of(before), 1 - tips_of(before)),
                  f"killed {delay:.2f} s into a save: the old or the new settings, nothing else changed "
                  f"(tips {tips_of(before)} -> {tips_of(after)})")
            done(b, name + "-after")
            b.close()
    finally:
        shutil.rmtree(profile, ignore_errors=True)

    # The origin's storage full: every write to IndexedDB refused as over the quota, as a full origin's
    # are (headless Chromium takes no smaller quota through DevTools, so the page's IndexedDB is made to
    # refuse). The save fails, is said in the console, and the stored state stays as it was, also after a
    # reload.
    b, phone = opened("store-quota")
    settings = phone.open_play_settings()
    before = stored(b)
    b.evaluate("""(function () {
      var put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () {
        if (!window.storeFull) return put.apply(this, arguments);
        this.transaction.abort();
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
      window.storeFull = true;
    })()""")
    since = b.now()
    phone.change_play_settings(settings)
    check(b.wait_for(r"cannot store the settings", 20 * SLOW, since) is not None,
          "a save over the quota fails, saying so")
    check(stored(b) == before, "the stored settings stay as they were")
    quota_console = list(b.console)
    b.console.clear()
    b.call("Page.reload", ignoreCache=True)
    phone.open_menu()
    check(stored(b) == before, "after a reload too")
    b.console[:0] = quota_console
    done(b, "store-quota", expected="cannot store the settings")
    b.close()

    # A private window keeps the settings for as long as it is open.
    b, phone = opened("store-private", flags=("--incognito",))
    phone.change_play_settings(phone.open_play_settings())
    kept = wait_stored(b, lambda p: tips_of(p) == 0, 20)
    check(tips_of(kept) == 0, "a private window stores the settings")
    b.console.clear()
    b.call("Page.reload", ignoreCache=True)
    phone.open_menu()
    check(tips_of(stored(b)) == 0, "and keeps them over a reload")
    done(b, "store-private")
    b.close()
    check(not errors, f"no errors in the pages' consoles ({len(errors)}{': ' + errors[0] if errors else ''})")


# What the release folder may hold: each edition's page, worker, manifest, icons and its game named by its
# content, each also compressed.
SERVED = re.compile(r"^(premium/)?(index\.html|sw\.js|manifest\.webmanifest|icons/(icon-192|icon-512|apple-touch-icon)"
                    r"\.png|house-escape\.[0-9a-f]{10}\.(js|wasm|data))(\.gz|\.br)?$")
GAME = ("house-escape.js", "house-escape.wasm", "house-escape.data")


def fetch(url, accept=""):
    import urllib.error
    import urllib.request
    try:
        with urllib.request.urlopen(urllib.request.Request(url, headers={"Accept-Encoding": accept}),
                                    timeout=30) as r:
            return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, b""


def release_checks(server):
    import gzip
    site = server.site
    found = sorted(os.path.relpath(os.path.join(d, n), site) for d, _, names in os.walk(site) for n in names)
    stray = [f for f in found if not SERVED.match(f)]
    check(not stray, f"the release folder holds only what is served ({len(found)} files"
          f"{'; not: ' + ', '.join(stray[:5]) if stray else ''})")
    brotli = any(f.endswith(".br") for f in found)
    for edition in ("", "premium/"):
        folder = os.path.join(site, edition)
        with open(os.path.join(folder, "index.html")) as f:
            files = json.loads(re.search(r"var FILES = (\{.*\});", f.read()).group(1))
        with open(os.path.join(folder, "sw.js")) as f:
            kept = json.loads(re.search(r"var FILES = (\[.*\]);", f.read()).group(1))
        named = list(files.values()) + kept
        missing = [n for n in named if not os.path.isfile(os.path.join(folder, n))]
        check(not missing and set(GAME) <= set(files) and all(files[g] in kept for g in GAME),
              f"{edition or 'top'}: the page's and the worker's files are all there, the game's kept offline "
              f"{'(missing ' + ', '.join(missing) + ')' if missing else ''}")
        first = ["index.html"] + [files[g] for g in GAME]
        raw = sum(os.path.getsize(os.path.join(folder, n)) for n in first)
        gz = sum(os.path.getsize(os.path.join(folder, n + ".gz")) for n in first)
        print(f"     {edition or 'top'}: a first visit downloads {raw:,} B, {gz:,} B gzipped")
        check(gz <= 1_000_000, f"{edition or 'top'}: at most 1.0 MB gzipped to download ({gz / 1e6:.2f} MB)")
    with open(os.path.join(site, "index.html")) as f:
        wasm = json.loads(re.search(r"var FILES = (\{.*\});", f.read()).group(1))["house-escape.wasm"]
    with open(os.path.join(site, wasm), "rb") as f:
        wasm_bytes = f.read()
    # (path, Accept-Encoding, status, type, encoding, cached for good)
    cases = [
        ("", "gzip, deflate, br", 200, "text/html", "br" if brotli else "gzip", False),
        ("premium/", "gzip", 200, "text/html", "gzip", False),
        (wasm, "gzip", 200, "application/wasm", "gzip", True),
        (wasm, "", 200, "application/wasm", None, True),
        ("sw.js", "gzip", 200, "text/javascript", "gzip", False),
        ("manifest.webmanifest", "", 200, "application/manifest+json", None, False),
        ("icons/icon-512.png", "gzip", 200, "image/png", None, False),
        ("CMakeCache.txt", "", 404, None, None, False),
        ("house-escape-headless.js", "", 404, None, None, False),
        (wasm + ".gz", "", 404, None, None, False),
    ]
    for path, accept, status, kind, encoding, immutable in cases:
        got, headers, body = fetch(server.root + path, accept)
        ok = got == status
        if ok and status == 200:
            ok = (headers["Content-Type"].startswith(kind) and headers.get("Content-Encoding") == encoding
                  and ("immutable" in headers.get("Cache-Control", "")) == immutable)
            if ok and path == wasm:
                ok = (gzip.decompress(body) if encoding else body) == wasm_bytes
        check(ok, f"/{path} (Accept-Encoding: {accept or 'none'}): {got} {headers.get('Content-Type') if headers else ''}"
              f" {headers.get('Content-Encoding') if headers else ''}, wanted {status} {kind or ''} {encoding or ''}")


def install_checks(server, out, layout):
    from devtools import Browser
    b = Browser(915, 412, cpus=os.environ.get("HE_WEB_TEST_CPUS"))
    phone = Phone(b, out, "install", 915, 412, layout)
    log = []

    def controlled(what):
        end = time.monotonic() + 60 * SLOW
        while time.monotonic() < end:
            if b.evaluate("!!navigator.serviceWorker.controller && navigator.serviceWorker.controller.state"
                          " === 'activated'"):
                return
            b.pump(0.3)
        raise Failure(f"{what}: no service worker took the page")

    def reopen(url, menu=True):
        log.extend(b.console)
        b.console.clear()
        b.navigate(url)
        return phone.open_menu() if menu else None

    premium_box = phone.region("mainmenu", "MenuCanvas/PremiumButton")
    try:
        b.watch_targets()
        b.emulate(915, 412, 2.625)
        b.navigate(server.url)
        menu = phone.open_menu()
        check(menu.deviation(premium_box) > 15, "the edition with ads offers Get Premium")
        manifest = b.call("Page.getAppManifest")
        data = json.loads(manifest.get("data") or "{}")
        sizes = {i.get("sizes") for i in data.get("icons", [])}
        check(not manifest.get("errors") and data.get("display") == "fullscreen" and
              data.get("orientation") == "any" and {"192x192", "512x512"} <= sizes,
              f"the browser reads the install manifest ({manifest.get('errors') or data.get('name')})")
        controlled("the edition with ads")
        check(True, "a service worker installed and took the page")

        since = b.now()
        want = server.root + "premium/"
        # The app-open ad may be up just then: a tap on it only closes it, so a player taps again.
        for attempt in range(4):
            phone.tap("mainmenu", "MenuCanvas/PremiumButton")
            if b.wait_for(r"OpenURL: ", 8 * SLOW, since):
                break
        # The tab opens blank and then loads the address.
        end = time.monotonic() + 30 * SLOW
        while not any(t.get("type") == "page" and t.get("url", "").startswith(want) for t in b.targets):
            if time.monotonic() > end:
                break
            b.pump(0.2)
        opened = [t.get("url") for t in b.targets if t.get("type") == "page"]
        check(any(u.startswith(want) for u in opened) and b.lines(r"OpenURL: " + re.escape(want), since),
              f"Get Premium opens the premium edition's page in a new tab ({', '.join(opened) or 'no tab'})")
        # That tab closed again, this one in front: a page in the background draws no frames.
        for t in b.targets:
            if t.get("type") == "page" and t.get("url", "").startswith(want):
                b.call("Target.closeTarget", targetId=t["targetId"])
        b.call("Page.bringToFront")

        menu = reopen(want)
        check(menu.deviation(premium_box) < 6, "the premium edition offers no Get Premium")
        controlled("the premium edition")
        phone.open_play_settings()

        # After one visit: no server, no network.
        server.close()
        b.call("Network.enable")
        b.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
               uploadThroughput=-1)
        menu = reopen(want)
        phone.shot("premium-offline")
        phone.open_play_settings()
        phone.start_game()
        check(not b.lines(r"Check internet connection"), "offline, the premium edition plays")

        reopen(server.url, menu=False)
        line = b.wait_for(r"Error\. Check internet connection!", 90 * SLOW)
        gate = phone.wait_picture("the connectivity gate", lambda p: p.red_share(
            phone.region("loading", "InternetGate/ScreenBlock/Message")) > 0.02, 30)
        phone.shot("ads-offline")
        check(line is not None and gate is not None, "offline, the edition with ads starts at its gate")
    finally:
        log.extend(b.console)
        b.console[:] = log
        write_console(b, out, "install")
        faults = console_faults(b)
        b.close()
        server.restart()
    check(not faults, f"no warnings and no errors in the console but the ad units' ({len(faults)}"
          f"{': ' + faults[0] if faults else ''})")


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    web, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    wanted = sys.argv[3:] or ["release", "install", "landscape", "portrait", "reload", "store"]
    missing = [n for n in NEEDED if not os.path.exists(os.path.join(web, n))]
    if missing:
        print(f"SKIP: no web build in {web} (missing {', '.join(missing)}); tools/web.sh builds it")
        return SKIP
    if websocket is None:
        print(f"SKIP: python3-websocket is missing for {sys.executable} (tools/web.sh installs it)")
        return SKIP
    from devtools import CHROMIUM
    if not shutil.which(CHROMIUM):
        print(f"SKIP: no {CHROMIUM} to run the web build in (tools/web.sh installs Debian's chromium)")
        return SKIP
    os.makedirs(out, exist_ok=True)
    for old in os.listdir(out):
        if old.endswith((".png", ".txt")):
            os.remove(os.path.join(out, old))
    layout = Layout()
    server = Server(os.path.join(web, "site"))
    failed = []
    try:
        # A phone held sideways (a common Android size), then upright.
        runs = {"landscape": (915, 412, ["play"]), "portrait": (412, 915, ["play"]),
                "reload": (915, 412, ["reload"])}
        for name in wanted:
            try:
                if name == "release":
                    print(f"== release: the folder and how it is served, {server.root}", flush=True)
                    release_checks(server)
                    continue
                if name == "install":
                    print(f"== install: manifest, worker, Get Premium, offline, {server.root}", flush=True)
                    install_checks(server, out, layout)
                    continue
                if name == "store":
                    print(f"== store: killed saves, a small quota, a private window, {server.url}", flush=True)
                    store_trials(server, out, layout)
                    continue
                w, h, steps = runs[name]
                print(f"== {name}: {w}x{h} CSS pixels at 2.625, {server.url}", flush=True)
                session(server, out, name, w, h, layout, steps)
            except Failure as e:
                failed.append(f"{name}: {e}")
    finally:
        server.close()
    for f in failed:
        print("FAILED " + f)
    print(f"pictures and console in {out}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
