#!/usr/bin/python3
"""Time per page of the PDF page worker, against the command-line tools of
poppler-utils and mupdf-tools on the same pages:

  rows only ("--text-only")      against  pdftotext -bbox
  rows and a 1500-pixel preview  against  mutool draw -w 1500 (raw PAM out)

Usage: bench.py BRISNEL PDF... [--runs N]
Every command is started afresh for every page, as the window process starts
the worker; the median of N runs is reported, with the ratio worker/tool.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time


def page_count(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    raise SystemExit("no page count for " + pdf)


def median_time(command, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        times.append(time.perf_counter() - start)
        if done.returncode != 0:
            raise SystemExit("failed: {}\n{}".format(" ".join(command), done.stderr.decode(errors="replace")))
    return statistics.median(times)


def main():
    args = sys.argv[1:]
    runs = 9
    if "--runs" in args:
        i = args.index("--runs")
        runs = int(args[i + 1])
        del args[i:i + 2]
    if len(args) < 2:
        raise SystemExit(__doc__)
    brisnel, pdfs = os.path.abspath(args[0]), args[1:]
    scratch = tempfile.mkdtemp(prefix="brisnel-bench-")
    html, pam = os.path.join(scratch, "page.html"), os.path.join(scratch, "page.pam")
    print("{:<28} {:>4} {:>10} {:>10} {:>7} {:>10} {:>10} {:>7}".format(
        "document", "page", "text ms", "pdftotext", "ratio", "preview ms", "mutool", "ratio"))
    totals = [0.0, 0.0, 0.0, 0.0]
    for pdf in pdfs:
        for page in range(page_count(pdf)):
            worker_text = median_time([brisnel, "--pdf-worker", pdf, str(page), "--text-only"], runs)
            poppler = median_time(["pdftotext", "-bbox", "-f", str(page + 1), "-l", str(page + 1), pdf, html], runs)
            worker_full = median_time([brisnel, "--pdf-worker", pdf, str(page)], runs)
            mupdf = median_time(["mutool", "draw", "-q", "-w", "1500", "-o", pam, pdf, str(page + 1)], runs)
            for k, t in enumerate((worker_text, poppler, worker_full, mupdf)):
                totals[k] += t
            print("{:<28} {:>4} {:>10.1f} {:>10.1f} {:>7.2f} {:>10.1f} {:>10.1f} {:>7.2f}".format(
                os.path.basename(pdf), page, worker_text * 1e3, poppler * 1e3, worker_text / poppler,
                worker_full * 1e3, mupdf * 1e3, worker_full / mupdf))
    print("{:<33} {:>10.1f} {:>10.1f} {:>7.2f} {:>10.1f} {:>10.1f} {:>7.2f}".format(
        "all pages", totals[0] * 1e3, totals[1] * 1e3, totals[0] / totals[1],
        totals[2] * 1e3, totals[3] * 1e3, totals[2] / totals[3]))
    for f in (html, pam):
        if os.path.exists(f):
            os.remove(f)
    os.rmdir(scratch)


if __name__ == "__main__":
    main()
