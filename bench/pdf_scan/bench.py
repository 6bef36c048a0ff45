#!/usr/bin/python3
"""Time per scanned page end to end (the page worker starting the OCR engine,
rows only) beside the bare `tesseract` command on the same image, wall and CPU
time of the whole process tree.

Usage: bench.py BRISNEL IMAGE... [--runs N]
"""

import os
import resource
import statistics
import subprocess
import sys
import time


def measure(command, env=None):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        raise SystemExit("failed: {}\n{}".format(" ".join(command), done.stderr.decode(errors="replace")))
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def median(command, runs, env=None):
    samples = [measure(command, env) for _ in range(runs)]
    return statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples)


def main():
    args = sys.argv[1:]
    runs = 3
    if "--runs" in args:
        i = args.index("--runs")
        runs = int(args[i + 1])
        del args[i : i + 2]
    brisnel, images = args[0], args[1:]
    print("{:<16} {:>10} {:>10} {:>12} {:>12} {:>8}".format("page", "worker s", "cpu s", "tesseract s", "cpu s", "ratio"))
    for image in images:
        w, wc = median([brisnel, "--pdf-worker", image, "0", "--text-only"], runs)
        t, tc = median(["tesseract", image, "-", "-l", "jpn+eng", "--psm", "6"], runs)
        print("{:<16} {:>10.2f} {:>10.2f} {:>12.2f} {:>12.2f} {:>8.2f}".format(os.path.basename(image), w, wc, t, tc, w / t))


if __name__ == "__main__":
    main()
