#!/usr/bin/python3
"""One page of 256 re-read requests (8 by 32 amount cells of an A4 PDF)
through hints::verify and the real column worker, beside the bare tesseract
command reading the same page rendered at 300 dpi. Goal: under 5 s a page.

usage: bench.py VERIFY_BENCH MAKE_AMOUNTS OUT_DIR [RUNS]
"""
import os
import statistics
import subprocess
import sys
import time


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    driver, maker, out = sys.argv[1], sys.argv[2], sys.argv[3]
    runs = int(sys.argv[4]) if len(sys.argv) == 5 else 3
    os.makedirs(out, exist_ok=True)
    pdf, boxes = os.path.join(out, "amounts256.pdf"), os.path.join(out, "amounts256.txt")
    subprocess.run(["/usr/bin/python3", maker, pdf, boxes, "8", "32"], check=True)

    lines = subprocess.run([driver, pdf, boxes, str(runs)], check=True, capture_output=True,
                           text=True).stdout.split()
    ours = [float(lines[i]) for i in range(0, len(lines), 4)]
    requests, checks, marked = lines[1], lines[2], lines[3]

    page = os.path.join(out, "amounts256")
    subprocess.run(["pdftoppm", "-r", "300", "-gray", "-png", "-singlefile", pdf, page], check=True)
    theirs = []
    for _ in range(runs):
        start = time.monotonic()
        subprocess.run(["tesseract", page + ".png", "-", "-l", "jpn+eng", "--psm", "6"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        theirs.append(time.monotonic() - start)

    print(f"hints::verify, {requests} requests, column worker: median {statistics.median(ours):.2f} s "
          f"(runs {', '.join(f'{t:.2f}' for t in ours)}; {checks} checks, {marked} with a candidate or conflict)")
    print(f"tesseract, the whole page at 300 dpi (jpn+eng, psm 6): median {statistics.median(theirs):.2f} s")
    print(f"goal: under 5 s a page: {'met' if statistics.median(ours) < 5.0 else 'NOT met'}")


if __name__ == "__main__":
    main()
