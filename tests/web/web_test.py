#!/usr/bin/python3
"""The web build played in Debian's headless Chromium with a phone emulated (915x412 CSS pixels at a pixel
ratio of 2.625, touch on; then held upright, 412x915): the page is served from 127.0.0.1, the main menu must
appear (checked on a screenshot), touches press Play and Start, a drag on the look area turns the view, the
stick walks, turning the phone upright mid-game lays the HUD out again, the play settings chosen survive a
reload (IndexedDB), and nothing goes to the console as an error. `store` holds the stored settings to the old
or the new state whatever happens to a save: the browser killed at moments during one, the origin's quota
too small for it, and a private window. Screenshots and the console land in OUTDIR.

usage: web_test.py WEBDIR OUTDIR [landscape|portrait|reload|store ...]   (default: all four)
exit 0 passed, 1 failed, 77 skipped (no web build in WEBDIR, no chromium, no python3-websocket)
"""
import functools
import http.server
import json
import os
import shutil
import sys
import tempfile
import threading
import time

SKIP = 77
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NEEDED = ("index.html", "house-escape.js", "house-escape.wasm", "house-escape.data")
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
from picture import Picture, changed_share  # noqa: E402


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
        for name in ("mainmenu", "gameplay"):
            with open(os.path.join(ROOT, "scenes", name + ".json")) as f:
                self.scenes[name] = json.load(f)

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
    """The build folder over HTTP on 127.0.0.1, on a port the system picks."""

    def __init__(self, folder):
        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".data": "application/octet-stream",
                              ".js": "text/javascript"}

            def end_headers(self):
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                     functools.partial(Handler, directory=folder))
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/index.html"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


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
        quit_ = self.region("mainmenu", "MenuCanvas/QuitButton")
        return p.deviation(play) > 15 and p.deviation(quit_) > 15 and p.red_share(
            self.region("mainmenu", "MenuCanvas/Title", 1.0)) > 0.02

    def play_settings_shown(self, p):
        return (p.deviation(self.region("mainmenu", "MenuCanvas/PlaySettings/StartButton")) > 15 and
                p.deviation(self.region("mainmenu", "MenuCanvas/PlaySettings/DifficultyRight")) > 15)

    def hud_shown(self, p):
        # Controls along the bottom: a banner across the top (a phone held upright) moves the top ones.
        return (p.deviation(self.region("gameplay", "HUD/Gameplay/MoveStick")) > 12 and
                p.bright_share(self.region("gameplay", "HUD/Gameplay/CrouchButton")) > 0.01)

    def tips_checked(self, p):
        return p.red_share(self.region("mainmenu", "MenuCanvas/PlaySettings/TipsToggle", 0.6)) > 0.2

    def open_menu(self):
        line = self.b.wait_for(r"Name: Title Status: True", 120 * SLOW)
        check(line is not None, "the main menu's scene starts (its title logs itself)")
        t0 = self.b.now()
        menu = self.wait_picture("the main menu", self.menu_shown, 60)
        self.shot("menu")
        print(f"     the menu showed {self.b.now():.1f} s after the page opened ({self.b.now() - t0:.1f} s "
              "after its scene started)")
        play, quit_ = (self.region("mainmenu", "MenuCanvas/" + n) for n in ("PlayButton", "QuitButton"))
        left = (0.0, 0.4, 0.2, 0.3)
        check(menu.deviation(play) > 15 and menu.deviation(quit_) > 15 and menu.mean(left) < 20,
              f"the menu's buttons are drawn where the scene puts them (detail {menu.deviation(play):.0f}, "
              f"{menu.deviation(quit_):.0f}) over a dark backdrop (mean {menu.mean(left):.0f})")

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
        with open(os.path.join(out, f"{name}-console.txt"), "w") as f:
            for t, level, text in b.console:
                f.write(f"{t:8.2f} {level:7} {text}\n")
            for e in b.errors:
                f.write(f"ERROR {e}\n")
        errors = list(b.errors)
        b.close()
    check(not errors, f"no errors in the page's console ({len(errors)}{': ' + errors[0] if errors else ''})")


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

    def done(b, name):
        with open(os.path.join(out, f"{name}-console.txt"), "w") as f:
            for t, level, text in b.console:
                f.write(f"{t:8.2f} {level:7} {text}\n")
        errors.extend(b.errors)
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
    done(b, "store-quota")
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


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    web, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    wanted = sys.argv[3:] or ["landscape", "portrait", "reload", "store"]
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
    server = Server(web)
    failed = []
    try:
        # A phone held sideways (a common Android size), then upright.
        runs = {"landscape": (915, 412, ["play"]), "portrait": (412, 915, ["play"]),
                "reload": (915, 412, ["reload"])}
        for name in wanted:
            try:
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
