#!/usr/bin/env python3
"""Plays the way out with the runner's simulated player over many seeds per level and prints the escape,
death and timeout rates per level.

Each play is a fresh launch of the headless game whose script is one line, "sim-play SEED LEVEL ROUTE": the
simulated player goes through the menu, picks the level in the play settings, follows the route and hides
or breaks the killer's line of sight when it is hunted (the README describes the policy).

    tools/difficulty_curve.py --bin build/rel/house-escape [--seeds 200] [--jobs 6] [--levels easy,normal,hard]

--check (the short run in ctest) also fails when a play could not follow the route, when a seed played
twice gives two different plays, when the seeds of a level all play alike or none of them hides, or when no
play escapes at Easy.
"""
import argparse
import collections
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

SUMMARY = re.compile(r"sim seed (\d+) (\w+): (escaped|killed|timeout|lost.*?) after ([\d.]+) s of play; "
                     r"hunted (\d+) times, hid (\d+) times, fled (\d+) times, hit (\d+) times(?:, killed (.*))?$")


def play(binary, root, route, seed, level, tmp):
    script = os.path.join(tmp, f"{level}-{seed}.txt")
    with open(script, "w") as f:
        f.write(f"sim-play {seed} {level} {route}\n")
    r = subprocess.run([binary, "--headless", "--quiet", "--script", script, "--fresh-prefs", "--prefs",
                        os.path.join(tmp, f"{level}-{seed}.prefs")], cwd=root, capture_output=True, text=True)
    # A play ends with exit code 0 whichever way it went: another code is a fault (the sanitizers' too).
    for line in r.stderr.splitlines() if r.returncode == 0 else []:
        m = SUMMARY.search(line)
        if m:
            return m
    raise RuntimeError(f"seed {seed} {level}: no summary (exit {r.returncode}): {r.stderr.strip()[-400:]}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", default="build/rel/house-escape")
    ap.add_argument("--route", default="tools/routes/house_escape.route")
    ap.add_argument("--seeds", type=int, default=200)
    ap.add_argument("--first", type=int, default=1)
    ap.add_argument("--levels", default="easy,normal,hard")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    binary = os.path.abspath(args.bin)
    levels = args.levels.split(",")
    seeds = range(args.first, args.first + args.seeds)
    problems = []
    with tempfile.TemporaryDirectory(prefix="curve-") as tmp, \
            concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        jobs = {(level, seed): pool.submit(play, binary, root, args.route, seed, level, tmp)
                for level in levels for seed in seeds}
        if args.check:
            os.makedirs(tmp + "/again")
            again = {level: pool.submit(play, binary, root, args.route, args.first, level, tmp + "/again")
                     for level in levels}
        print(f"{'level':<8}{'plays':>6}{'escaped':>9}{'killed':>8}{'timeout':>9}{'lost':>6}   what killed them")
        for level in levels:
            results = [jobs[(level, s)].result() for s in seeds]
            count = collections.Counter(m.group(3).split(" ")[0] for m in results)
            causes = collections.Counter(m.group(9) for m in results if m.group(3) == "killed")
            n = len(results)

            def pct(k):
                return f"{100.0 * count[k] / n:.1f} %"

            why = ", ".join(f"{c} {w}" for w, c in causes.most_common())
            print(f"{level:<8}{n:>6}{pct('escaped'):>9}{pct('killed'):>8}{pct('timeout'):>9}{count['lost']:>6}   {why}")
            for m in results:
                if m.group(3).startswith("lost"):
                    problems.append(m.group(0))
            if args.check:
                if again[level].result().group(0) != results[0].group(0):
                    problems.append(f"{level}: seed {args.first} played twice differs:\n  {results[0].group(0)}\n"
                                    f"  {again[level].result().group(0)}")
                if n > 1 and len({m.group(0).split(": ", 1)[1] for m in results}) == 1:
                    problems.append(f"{level}: every seed played the same play")
                if not any(int(m.group(6)) for m in results):
                    problems.append(f"{level}: no play hid from the killer")
                if level == "easy" and not count["escaped"]:
                    problems.append("easy: no play escaped")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
