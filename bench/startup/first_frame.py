#!/usr/bin/python3
"""Time from starting brisnel's window to its first frame on the screen.

Runs the window probe (the program's window code, reporting when its first
frame has been handed to the screen) several times on the current X display
and prints the times: measured here from the start of the process, and by
the process itself from its start-up. The goal is under one second.

    xvfb-run -a -s "-screen 0 1600x1000x24" bench/startup/first_frame.py BUILD/window_probe [RUNS]
"""

import statistics
import subprocess
import sys
import time

GOAL_MS = 1000.0


def once(probe, extra):
    start = time.monotonic()
    child = subprocess.Popen([probe, "--report", "--quit-after-first-frame", *extra],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    inside = None
    outside = None
    for line in child.stdout:
        if line.startswith("first-frame-ms "):
            outside = (time.monotonic() - start) * 1000.0
            inside = float(line.split()[1])
    child.wait(timeout=60)
    if child.returncode != 0 or outside is None:
        sys.exit("probe failed: " + child.stderr.read())
    return outside, inside


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    probe = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    once(probe, [])  # warm the file cache
    for label, extra in (("with the Japanese face", []), ("without a Japanese face", ["--no-japanese-font"])):
        times = [once(probe, extra) for _ in range(runs)]
        outside = [t[0] for t in times]
        inside = [t[1] for t in times]
        print(f"first frame, {label}: median {statistics.median(outside):.0f} ms, "
              f"max {max(outside):.0f} ms (in-process median {statistics.median(inside):.0f} ms), {runs} runs")
    verdict = "met" if statistics.median(outside) < GOAL_MS else "MISSED"
    print(f"goal under {GOAL_MS:.0f} ms: {verdict}")


if __name__ == "__main__":
    main()
