#!/usr/bin/env python3
"""The game in a real X window (an Xvfb server of its own), played with real X mouse and key events
(xdotool) from launch through the main menu into the house: a left-button drag on the right of the screen
turns the view, W walks, a click on the use button picks up the hall table's key. Each step is checked on
screenshots of the server's screen (kept as PNGs in OUTDIR) and, after the window closes, on the game's log
and its state dump.

usage: real_input.py GAME OUTDIR       exit 0 passed, 1 failed, 77 skipped (no X server could start)
"""

import json
import math
import os
import select
import signal
import struct
import subprocess
import sys
import time
import zlib

W, H = 1280, 720
SKIP = 77
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from scene_tree import load_scene  # noqa: E402

# How far a drag turns the view: CameraLook's sensitivity (2) times TouchLookArea's dragScale (0.1) degrees
# per look pixel, a 540th of the screen's shorter side (the 720 of this window, whatever the quality).
DEGREES_PER_PIXEL = 2 * 0.1 * 540 / min(W, H)
WALK_SPEED = 2.0  # metres per second, the house's walking pace
WALK_SECONDS = 0.25

# Where the controls are drawn in a 1280x720 window (pixels).
PLAY = (640, 320)  # main menu
START = (812, 600)  # the play settings panel
USE = (1127, 500)  # HUD/Gameplay/InteractButton: 190 of the HUD's 1920 units, 230 and 330 in from the corner
USE_BOX = (1075, 450, 1180, 552)
DROP_BOX = (1090, 310, 1164, 384)  # HUD/Gameplay/DropButton, shown while something is held
NOTE_BOX = (300, 120, 980, 240)  # the top of a note's sheet, open over the view (no text there)
NOTE_BACK = (640, 640)  # its Back button
DRAG_FROM = (900, 250)  # on the look area, clear of every button


class Failure(Exception):
    pass


class Shot:
    """A screenshot of the X server's root window, from xwd's dump (32-bit ZPixmap)."""

    def __init__(self, data):
        head = struct.unpack(">25I", data[:100])
        header_size, pix_format, depth = head[0], head[2], head[3]
        self.width, self.height = head[4], head[5]
        byte_order, bits_per_pixel, self.stride = head[7], head[11], head[12]
        ncolors = head[19]
        if pix_format != 2 or bits_per_pixel != 32 or depth != 24 or byte_order != 0:
            raise Failure(f"xwd gave a picture this test does not read (format {pix_format}, depth {depth})")
        start = header_size + ncolors * 12
        self.pixels = data[start : start + self.stride * self.height]  # B G R x, row by row

    def png(self, path):
        rows = bytearray()
        for y in range(self.height):
            row = self.pixels[y * self.stride : y * self.stride + self.width * 4]
            rgb = bytearray(self.width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            rows += b"\0" + rgb

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
            f.write(chunk(b"IEND", b""))

    def rgb(self, x, y):
        i = y * self.stride + x * 4
        return self.pixels[i + 2], self.pixels[i + 1], self.pixels[i]

    def samples(self, box=(0, 0, W, H), step=4):
        x0, y0, x1, y1 = box
        for y in range(y0, y1, step):
            for x in range(x0, x1, step):
                yield self.rgb(x, y)

    def mean(self, box):
        px = list(self.samples(box, 2))
        return tuple(sum(p[c] for p in px) / len(px) for c in range(3))

    def bright_share(self, box, level=170):
        px = list(self.samples(box, 2))
        return sum(1 for p in px if min(p) >= level) / len(px)


def changed_share(a, b, box=(0, 200, W, 420), block=16, levels=3):
    """The share of 16-pixel blocks whose mean brightness moved by more than `levels` between two shots.
    Block means see a dark room move where single pixels mostly see the dither."""
    moved = total = 0
    x0, y0, x1, y1 = box
    for y in range(y0, y1, block):
        for x in range(x0, x1, block):
            cell = (x, y, x + block, y + block)
            total += 1
            moved += abs(sum(a.mean(cell)) - sum(b.mean(cell))) > levels * 3
    return moved / total


def reddish(shot, box):
    r, g, b = shot.mean(box)
    return r > g + 12 and r > 25


class Session:
    def __init__(self, game, out):
        self.game, self.out = game, out
        self.xvfb = self.proc = None
        self.env = None
        self.step = 0

    # The X server picks a free display itself, so tests side by side never share one.
    def start_x(self):
        r, w = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{W}x{H}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(w,),
                stdout=subprocess.DEVNULL,
                stderr=open(os.path.join(self.out, "xvfb.log"), "w"),
            )
        except OSError as e:
            os.close(r)
            os.close(w)
            print(f"SKIP: Xvfb cannot start: {e}")
            sys.exit(SKIP)
        os.close(w)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([r], [], [], 0.2)
            if ready:
                part = os.read(r, 16)
                if not part:
                    break
                number += part
        os.close(r)
        if not number.strip().isdigit():
            print("SKIP: Xvfb did not start (see xvfb.log)")
            self.close()
            sys.exit(SKIP)
        self.env = {k: v for k, v in os.environ.items() if k not in ("SDL_VIDEODRIVER", "XAUTHORITY")}
        self.env.update(DISPLAY=":" + number.strip().decode(), ALSOFT_DRIVERS="null", SDL_AUDIODRIVER="dummy",
                        LIBGL_ALWAYS_SOFTWARE="1", LP_NUM_THREADS="4")
        print(f"X server on display {self.env['DISPLAY']}")

    def start_game(self):
        self.dump = os.path.join(self.out, "state.json")
        self.log = os.path.join(self.out, "game.log")
        self.err = os.path.join(self.out, "game.err")
        if os.path.exists(self.dump):
            os.remove(self.dump)
        self.proc = subprocess.Popen(
            [self.game, "--size", f"{W}x{H}", "--prefs", os.path.join(self.out, "player.prefs"), "--fresh-prefs",
             "--dump-state", self.dump],
            env=self.env, cwd=ROOT, stdout=open(self.log, "w"), stderr=open(self.err, "w"))
        deadline = time.monotonic() + 60
        while not self.window():
            self.alive()  # a game that found no display goes headless and ends: say so at once
            if time.monotonic() > deadline:
                raise Failure("no window named House Escape appeared")
            time.sleep(0.1)

    def window(self):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^House Escape$"], env=self.env,
                           capture_output=True, text=True, timeout=10)
        return r.stdout.split()

    def alive(self):
        if self.proc.poll() is not None:
            raise Failure(f"the game exited early with {self.proc.returncode}:\n" + tail(self.err))

    def xdo(self, *args, timeout=10):
        r = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                           timeout=timeout)
        if r.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))}: {r.stderr.strip()}")
        return r.stdout

    def grab(self, name=None):
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True, timeout=10,
                              check=True).stdout
        shot = Shot(data)
        if name:
            self.step += 1
            shot.png(os.path.join(self.out, f"{self.step:02d}_{name}.png"))
        return shot

    def wait_for(self, what, seen, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.alive()
            shot = self.grab()
            if seen(shot):
                return shot
            time.sleep(0.1)
        self.grab("timeout")
        raise Failure(f"waited {seconds} s for {what}")

    def click(self, at):
        self.xdo("mousemove", *at)
        time.sleep(0.05)
        self.xdo("mousedown", 1)
        time.sleep(0.08)
        self.xdo("mouseup", 1)

    def drag(self, by, steps=20):
        """The left button held down on the look area and moved by `by` pixels over a third of a second."""
        x0, y0 = DRAG_FROM
        self.xdo("mousemove", x0, y0)
        time.sleep(0.05)
        self.xdo("mousedown", 1)
        time.sleep(0.05)
        for k in range(1, steps + 1):
            self.xdo("mousemove", round(x0 + by[0] * k / steps), round(y0 + by[1] * k / steps))
            time.sleep(0.015)
        time.sleep(0.05)
        self.xdo("mouseup", 1)
        time.sleep(0.3)

    def quit(self):
        # A closing desktop session sends SIGTERM; the game takes it as a quit and writes its dump.
        self.proc.send_signal(signal.SIGTERM)
        try:
            code = self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("the game did not close on SIGTERM")
        if code != 0:
            raise Failure(f"the game exited with {code}:\n" + tail(self.err))

    def close(self):
        # Asked to end first, so the game still writes its log and the X server removes its socket.
        for p in (self.proc, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=15)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def tail(path, lines=30):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""


def scene_position(scene, path):
    objects = scene["objects"]
    pos = [0.0, 0.0, 0.0]
    for name in path.split("/"):
        o = next(o for o in objects if o["name"] == name)
        if any(o.get("rotation", [0, 0, 0])):
            raise Failure(f"{path}: the test adds up positions and cannot follow the rotation of '{name}'")
        pos = [a + b for a, b in zip(pos, o.get("position", [0, 0, 0]))]  # the house's parents do not rotate
        objects = o.get("children", [])
    return pos


def aim_at(eye, target):
    """Yaw (degrees, 0 looking along +z, turning right is positive) and pitch (positive looks down)."""
    dx, dz, drop = target[0] - eye[0], target[2] - eye[2], eye[1] - target[1]
    return math.degrees(math.atan2(dx, dz)), math.degrees(math.atan2(drop, math.hypot(dx, dz)))


def dumped(state, path):
    for s in state["scenes"]:
        for o in s["objects"]:
            if o["path"] == path:
                return o
    return None


def fields(obj, component):
    return next(c["fields"] for c in obj["components"] if c["type"] == component)


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        raise Failure(what)


def play(s):
    scene = load_scene(os.path.join(ROOT, "scenes", "gameplay.json"))
    start = scene_position(scene, "Player")
    eye = scene_position(scene, "Player/PlayerCamera")
    key = scene_position(scene, "House/Key")

    s.start_x()
    s.start_game()

    # The menu: Play, then Start on the play settings.
    s.wait_for("the main menu's Play button", lambda p: reddish(p, (500, 290, 780, 350)), 40)
    s.grab("menu")
    # The app-open ad may come up over the menu just then; the click that lands on it only closes it, so a
    # player clicks Play again.
    for attempt in range(3):
        s.click(PLAY)
        try:
            s.wait_for("the play settings' Start button", lambda p: reddish(p, (700, 575, 925, 625)),
                       20 if attempt == 2 else 5)
            break
        except Failure:
            if attempt == 2:
                raise
    s.grab("play_settings")
    # Once the player has pressed something the launch's ad no longer comes up over what they reach for
    # next, so the first click on Start is taken.
    s.click(START)
    s.wait_for("the play settings to close", lambda p: not reddish(p, (700, 575, 925, 625)), 20)
    # The house rises out of black; when the opening tip is written across the top the player has control.
    s.wait_for("the opening tip", lambda p: p.bright_share((190, 125, 1090, 180), 150) > 0.03, 40)
    time.sleep(0.3)
    before = s.grab("house")
    time.sleep(0.3)
    still = changed_share(before, s.grab("house_still"))
    print(f"     untouched, {still:.0%} of the picture changes by itself")
    check(before.bright_share(USE_BOX) < 0.05, "nothing is in reach at the start: no use button")

    # 1. A drag on the right of the screen turns to the key on the hall table.
    yaw, pitch = aim_at(eye, key)
    s.drag((yaw / DEGREES_PER_PIXEL, pitch / DEGREES_PER_PIXEL))
    turned = s.grab("dragged")
    share = changed_share(before, turned)
    check(share > max(0.12, 4 * still), f"the drag turned the view ({share:.0%} of the picture's middle changed)")
    check(turned.bright_share(USE_BOX) > 0.2, "the key is in reach and the use button shows")

    # 2. W walks toward it; the view looks a little further down at the key as it comes closer.
    s.xdo("keydown", "w")
    time.sleep(WALK_SECONDS)
    s.xdo("keyup", "w")
    time.sleep(0.6)  # the head bob settles
    walked = s.grab("walked")
    share = changed_share(turned, walked)
    check(share > max(0.05, 4 * still), f"W walked ({share:.0%} of the middle of the picture changed)")
    step = WALK_SPEED * WALK_SECONDS
    toward = math.radians(yaw)
    closer = [eye[0] + step * math.sin(toward), eye[1], eye[2] + step * math.cos(toward)]
    _, pitch2 = aim_at(closer, key)
    s.drag((0, (pitch2 - pitch) / DEGREES_PER_PIXEL), steps=5)
    # How far the walk went depends on where frames fall around the key presses; like a player, look a
    # little further up or down until the hand shows.
    for nudge in (0.7, -1.4, 2.1, -2.8):
        if s.grab().bright_share(USE_BOX) > 0.2:
            break
        print(f"     no use button: looking {abs(nudge):.1f} degrees {'down' if nudge > 0 else 'up'}")
        s.drag((0, nudge / DEGREES_PER_PIXEL), steps=3)
        pitch2 += nudge
    aimed = s.grab("aimed")
    check(aimed.bright_share(USE_BOX) > 0.2, "the key is targeted: the use button shows")
    check(aimed.bright_share(DROP_BOX) < 0.05, "nothing is held yet: no drop button")

    # 3. A click on the use button picks the key up. The hall's note lies on the table just short of the key,
    # and a slow frame may leave the aim on it: the note opens, and like a player we put it back and look a
    # little further across the table.
    for attempt in range(3):
        s.click(USE)
        # A loaded machine may take a while to draw the frames after the click; the button comes when it does.
        try:
            s.wait_for("the drop button or the note", lambda p: p.bright_share(DROP_BOX) > 0.08
                       or p.bright_share(NOTE_BOX, 165) > 0.6, 10)
        except Failure:
            pass
        held = s.grab("picked")
        if held.bright_share(NOTE_BOX, 165) <= 0.6 or attempt == 2:
            break
        print("     the note opened instead: back, and a look a little further across the table")
        s.click(NOTE_BACK)
        s.wait_for("the note to close", lambda p: p.bright_share(NOTE_BOX, 165) < 0.2, 10)
        s.drag((0, -0.4 / DEGREES_PER_PIXEL), steps=3)
        try:
            s.wait_for("the use button", lambda p: p.bright_share(USE_BOX) > 0.2, 5)
        except Failure:
            pass
    check(held.bright_share(DROP_BOX) > 0.08, "the drop button shows: something is held")
    check(held.bright_share(USE_BOX) < 0.05, "the use button is gone: nothing left there to take")

    s.quit()
    with open(s.dump) as f:
        state = json.load(f)
    player, camera = dumped(state, "Player"), dumped(state, "Player/PlayerCamera")
    turn = (player["rotation"][1] - yaw + 180) % 360 - 180
    check(abs(turn) < 2, f"the player faces the key: yaw {player['rotation'][1]:.1f}, aimed {yaw % 360:.1f}")
    look_down = (camera["rotation"][0] + 180) % 360 - 180
    check(abs(look_down - pitch2) < 2, f"the view looks down {look_down:.1f} degrees, aimed {pitch2:.1f}")
    dx, dz = player["position"][0] - start[0], player["position"][2] - start[2]
    moved = math.hypot(dx, dz)
    heading = math.degrees(math.atan2(dx, dz)) if moved > 0 else 180 + yaw
    off = (heading - yaw + 180) % 360 - 180
    check(0.25 < moved < 1.0 and abs(off) < 10, f"the player walked {moved:.2f} m toward the key ({off:+.0f}°)")
    in_hand = dumped(state, "Player/PlayerCamera/Hand/Key")
    check(in_hand is not None and dumped(state, "House/Key") is None, "the key moved into the player's hand")
    items = fields(player, "PlayerItemHandler")
    check(items["isItemInHand"] and items["ItemInHand"] == "Player/PlayerCamera/Hand/Key",
          f"the player holds the key ({items['ItemInHand']})")
    with open(s.log, errors="replace") as f:
        log = f.read()
    # The house came from the menu, with the touch controls on and the cursor free to press them.
    for line in ("Name: Title Status: True", "navmesh baked for 'gameplay'", "Cursor lock state: None",
                 "LookArea Status: True"):
        check(line in log, f"the log has \"{line}\"")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    game, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    for f in os.listdir(out):
        if f.endswith(".png"):
            os.remove(os.path.join(out, f))
    s = Session(game, out)
    started = time.monotonic()
    try:
        play(s)
    except (Failure, subprocess.SubprocessError, OSError) as e:
        s.close()
        print(f"FAIL: {e}")
        print(f"pictures, the game's log and its state dump are in {out}")
        if s.proc:
            with open(s.log, errors="replace") as f:
                errors = [line for line in f if line.startswith("[ERROR")]
            print("--- the game's errors ---\n" + "".join(errors[-10:]) + "--- its stderr ---\n" + tail(s.err))
        return 1
    finally:
        s.close()
    print(f"passed in {time.monotonic() - started:.1f} s; pictures in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
