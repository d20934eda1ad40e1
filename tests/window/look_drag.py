#!/usr/bin/env python3
"""A look drag in a real X window turns as far per pixel whichever way it goes, also where it runs off the
screen's edge: from the look area's usual start (x 900 of 1280) a drag to the right has only 379 pixels of
screen, and the mouse's motion beyond them must still turn the view. The drags are real X events (xdotool):
one to the right made of relative motions, as a mouse gives them, past the edge; one back to the left made of
cursor positions, as a pen or a remote desktop gives them. The player's turn is read from the state dump.

usage: look_drag.py GAME OUTDIR       exit 0 passed, 1 failed, 77 skipped (no X server could start)
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import real_input as ri  # noqa: E402  (the X server, the game's window and xdotool, shared)

RIGHT, LEFT = 600, 200  # pixels
STEPS = 20


def start_in_house(s):
    """The house loaded by a script, which ends once the player has control; then the window plays live."""
    script = os.path.join(s.out, "into_house.txt")
    with open(script, "w") as f:
        f.write("pref int PlaySettings_TipSystem 0\npref int PlaySettings_LastGameDifficulty 2\n"
                "scene 2\nwait 9\ntexts\n")
    s.dump = os.path.join(s.out, "state.json")
    s.log = os.path.join(s.out, "game.log")
    s.err = os.path.join(s.out, "game.err")
    if os.path.exists(s.dump):
        os.remove(s.dump)
    s.proc = subprocess.Popen(
        [s.game, "--size", f"{ri.W}x{ri.H}", "--script", script, "--prefs", os.path.join(s.out, "player.prefs"),
         "--fresh-prefs", "--dump-state", s.dump],
        env=s.env, cwd=ri.ROOT, stdout=open(s.log, "w"), stderr=open(s.err, "w"))
    deadline = time.monotonic() + 90
    while True:
        s.alive()
        with open(s.log, errors="replace") as f:
            if "texts: " in f.read():
                break
        if time.monotonic() > deadline:
            raise ri.Failure("the script into the house did not end")
        time.sleep(0.1)
    time.sleep(0.5)


def play(s):
    s.start_x()
    start_in_house(s)
    x0, y0 = ri.DRAG_FROM
    # To the right, by the mouse's own motion, 221 pixels of it beyond the screen's edge.
    s.xdo("mousemove", x0, y0)
    time.sleep(0.05)
    s.xdo("mousedown", 1)
    time.sleep(0.05)
    for _ in range(STEPS):
        s.xdo("mousemove_relative", "--", RIGHT // STEPS, 0)
        time.sleep(0.02)
    time.sleep(0.05)
    s.xdo("mouseup", 1)
    time.sleep(0.3)
    s.grab("right")
    # Back to the left by cursor positions, on the screen all the way.
    s.drag((-LEFT, 0), steps=STEPS)
    s.grab("left")
    s.quit()
    with open(s.dump) as f:
        state = json.load(f)
    yaw = (ri.dumped(state, "Player")["rotation"][1] + 180) % 360 - 180
    want = (RIGHT - LEFT) * ri.DEGREES_PER_PIXEL
    # The motion event that meets the edge is cut there: a few pixels of it are lost.
    stopped = (ri.W - 1 - x0 - LEFT) * ri.DEGREES_PER_PIXEL
    ri.check(abs(yaw - want) < 3, f"{RIGHT} px right past the edge and {LEFT} px back turned {yaw:.1f} degrees, "
             f"{want:.1f} expected ({stopped:.1f} if the edge stopped the drag)")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    game, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    s = ri.Session(game, out)
    try:
        play(s)
    except (ri.Failure, subprocess.SubprocessError, OSError) as e:
        s.close()
        print(f"FAIL: {e}")
        print(f"pictures, the game's log and its state dump are in {out}")
        return 1
    finally:
        s.close()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
