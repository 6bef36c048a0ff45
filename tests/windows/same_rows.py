#!/usr/bin/python3
"""The Windows page worker against the Linux one, page by page.

    same_rows.py WINE WINDOWS_BRISNEL LINUX_BRISNEL SAMPLES_DIR SCAN

Every page of the bundled sample statements (SAMPLES_DIR/*.pdf, their page
counts from the JSON beside them) is read by both programs in their worker
role, text only: the page count and every field of every row must be the
same. (The stamp of the file is left out: Windows keeps modification times
in steps of 100 nanoseconds.)

One scanned page (SCAN, a picture read by the OCR engine) is read by both
too. Tesseract built with MinGW does not recognise every glyph exactly as
Debian's build does (bare tesseract on the same picture differs as well),
so there the rows must be as many and nine cells in ten the same; the cells
that differ are listed.
"""

import json
import os
import subprocess
import sys


def fail(text):
    sys.exit("FAIL: " + text)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def answer(command):
    """The page count and the rows of a worker's answer."""
    out = subprocess.run(command, capture_output=True)
    if out.returncode != 0:
        fail("%s ended with %d: %s" % (" ".join(command), out.returncode, out.stderr.decode(errors="replace")))
    length = int.from_bytes(out.stdout[:4], "little")
    page = json.loads(out.stdout[4:4 + length])
    return page["count"], page["rows"]


def answers(wine, windows_exe, linux_exe, document, page):
    ours = answer([wine, windows_exe, "--pdf-worker", windows_path(document), str(page), "--text-only"])
    theirs = answer([linux_exe, "--pdf-worker", document, str(page), "--text-only"])
    return "%s page %d" % (os.path.basename(document), page), ours, theirs


def same_text_rows(*args):
    name, ours, theirs = answers(*args)
    if ours != theirs:
        fail("%s: the Windows rows differ from the Linux rows:\n%s\n%s" % (name, ours, theirs))
    print("%s: %d rows, the same" % (name, len(ours[1])))
    return len(ours[1])


def close_ocr_rows(*args):
    name, (count, ours), (_, theirs) = answers(*args)
    if len(ours) != len(theirs) or not ours:
        fail("%s: %d rows on Windows, %d on Linux" % (name, len(ours), len(theirs)))
    cells = same = 0
    for row, (a, b) in enumerate(zip(ours, theirs)):
        for k in range(max(len(a["cells"]), len(b["cells"]))):
            x = a["cells"][k] if k < len(a["cells"]) else None
            y = b["cells"][k] if k < len(b["cells"]) else None
            cells += 1
            if x == y:
                same += 1
            else:
                print("%s row %d cell %d: %r on Windows, %r on Linux" % (name, row, k, x, y))
    print("%s: %d rows, %d of %d cells the same" % (name, len(ours), same, cells))
    if same * 10 < cells * 9:
        fail("%s: fewer than nine cells in ten read the same" % name)


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    wine, windows_exe, linux_exe, samples, scan = sys.argv[1:]
    compared = 0
    for name in sorted(os.listdir(samples)):
        if not name.endswith(".pdf"):
            continue
        document = os.path.join(samples, name)
        with open(document[:-4] + ".json") as f:
            pages = len(json.load(f)["pages"])
        for page in range(pages):
            compared += same_text_rows(wine, windows_exe, linux_exe, document, page)
    if compared == 0:
        fail("no rows were compared")
    close_ocr_rows(wine, windows_exe, linux_exe, scan, 0)


if __name__ == "__main__":
    main()
