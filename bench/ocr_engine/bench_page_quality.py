#!/usr/bin/python3
"""Page reading on clean, noisy, dusty, turned, faint and shadowed scans of the
sample statements (tests/ocr_fixtures/statement_scans.py makes them):
character error rate and wall time of brisnel-ocr's page mode beside the bare
tesseract command on the same picture,

    tesseract IMAGE OUT -l jpn+eng --psm 3 tsv     (OMP_THREAD_LIMIT=1)

("tsv" only asks for word boxes beside the text; it changes nothing in the
recognition). brisnel-ocr is given the same picture's grey pixels.

The error rate is measured by position, so that neither program is judged by
the order in which it lists the table's cells: every word is turned back
into the unturned page's coordinates and given to the nearest text row of
the sample's known text. Per row, the
recognised texts, in left-to-right order, are compared with the row's cells
by edit distance, after NFKC normalisation and with all white space removed;
text that falls on no row counts as inserted. The rate is the sum of the
distances over the number of known characters.

The table lists every picture and then every variant, averaged over the
pages and resolutions; "CER x" and "time x" are brisnel-ocr's figure over
tesseract's. Each job reads one picture with both programs in turn, so both
run under the same load.

usage: bench_page_quality.py ENGINE SCANS SAMPLES [--jobs N] [--only TEXT]...
"""
import argparse
import concurrent.futures
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata

from PIL import Image

TESSDATA = "/usr/share/tesseract-ocr/5/tessdata"
PAGE_HEIGHT_PT = 842.0
ROW_CENTRE = 0.37      # a row's text stands about this many sizes above its baseline
ROW_REACH = 0.75       # text further than this many sizes from every row is on none


def run(command, stdin_path, cwd, env):
    """Wall time and standard output of one child."""
    start = time.monotonic()
    with open(stdin_path, "rb") as stdin:
        done = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              cwd=cwd, env=env)
    wall = time.monotonic() - start
    if done.returncode != 0:
        sys.exit("%s ended with %d: %s" % (" ".join(command), done.returncode, done.stderr.decode(errors="replace")))
    return wall, done.stdout


def normal(text):
    return "".join(unicodedata.normalize("NFKC", text).split())


def edit_distance(a, b):
    previous = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        current = [i]
        for j, cb in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (ca != cb)))
        previous = current
    return previous[-1]


class Page:
    """The known rows of one page, in pixels of the unturned picture."""

    def __init__(self, sample_page, scale):
        self.rows = []
        for row in sample_page["rows"]:
            centre = (PAGE_HEIGHT_PT - row["baseline"] - ROW_CENTRE * row["size"]) * scale
            text = normal("".join(c["text"] for c in sorted(row["cells"], key=lambda c: c["left"])))
            self.rows.append((centre, row["size"] * scale, text))
        self.characters = sum(len(text) for _, _, text in self.rows)

    def error_rate(self, items):
        """items: (x, y, text) in unturned pixels."""
        found = [[] for _ in self.rows]
        stray = 0
        for x, y, text in items:
            distance, k = min((abs(y - centre), k) for k, (centre, _, _) in enumerate(self.rows))
            if distance <= ROW_REACH * self.rows[k][1]:
                found[k].append((x, text))
            else:
                stray += len(normal(text))
        errors = stray
        for (_, _, known), got in zip(self.rows, found):
            errors += edit_distance(known, normal("".join(t for _, t in sorted(got))))
        return errors / self.characters


def unturn(x, y, degrees, width, height):
    """Where a point of a picture turned by PIL's rotate lies on the page."""
    a = -math.radians(degrees)
    cx, cy = width / 2.0, height / 2.0
    return (math.cos(a) * (x - cx) + math.sin(a) * (y - cy) + cx,
            -math.sin(a) * (x - cx) + math.cos(a) * (y - cy) + cy)


def undo_deskew(x, y, skew, width, height):
    """Where a point of brisnel-ocr's deskewed page lies on the picture sent."""
    t = skew / 1_000_000.0
    c = 1.0 / math.sqrt(1.0 + t * t)
    n = t * c
    cx, cy = width / 2.0, height / 2.0
    return cx + (x - cx) * c - (y - cy) * n, cy + (x - cx) * n + (y - cy) * c


def engine_items(output, width, height):
    """The words of brisnel-ocr's answer: runs of symbol lines that share their
    text line and confidence (as the symbols of one word do), placed at the
    run's centre, so that symbols are kept in the order the word reads."""
    skew, words = 0, []
    for line in output.decode("utf-8").split("\n"):
        if not line:
            continue
        if line.startswith("skew "):
            skew = int(line[5:])
            continue
        left, top, right, bottom, confidence, text = line.split(" ", 5)
        key = (int(top), int(bottom), int(confidence))
        text = text.split("\t")[0]
        if words and words[-1][0] == key:
            words[-1][2] = int(right)
            words[-1][3] += text
        else:
            words.append([key, int(left), int(right), text])
    items = []
    for (top, bottom, _), left, right, text in words:
        items.append((*undo_deskew((left + right) / 2.0, (top + bottom) / 2.0, skew, width, height), text))
    return items


def tesseract_items(tsv):
    items = []
    for line in tsv.decode("utf-8").split("\n")[1:]:
        fields = line.split("\t")
        if len(fields) < 12 or fields[0] != "5" or not fields[11].strip():
            continue
        left, top, w, h = (int(v) for v in fields[6:10])
        items.append((left + w / 2.0, top + h / 2.0, fields[11]))
    return items


def measure(entry, scans, samples, engine, tesseract, work):
    picture = os.path.abspath(os.path.join(scans, entry["file"]))
    with Image.open(picture) as img:
        grey = img.convert("L")
    width, height = grey.size
    request = os.path.join(work, entry["name"] + ".request")
    with open(request, "wb") as f:
        f.write(width.to_bytes(4, "little") + height.to_bytes(4, "little") + grey.tobytes())
    env = {k: v for k, v in os.environ.items() if k not in ("TESSDATA_PREFIX", "OMP_THREAD_LIMIT")}

    ours_wall, ours_out = run([engine], request, work, env)
    os.remove(request)
    base = os.path.join(work, entry["name"])
    theirs_wall, _ = run([tesseract, picture, base, "-l", "jpn+eng", "--psm", "3", "tsv"], os.devnull, work,
                         dict(env, OMP_THREAD_LIMIT="1"))
    with open(base + ".tsv", "rb") as f:
        tsv = f.read()
    os.remove(base + ".tsv")

    page = Page(samples[entry["sample"]]["pages"][entry["page"]], entry["dpi"] / 72.0)
    turned = entry["turn_degrees"]
    ours = [(*unturn(x, y, turned, width, height), t) for x, y, t in engine_items(ours_out, width, height)]
    theirs = [(*unturn(x, y, turned, width, height), t) for x, y, t in tesseract_items(tsv)]
    return page.error_rate(ours), ours_wall, page.error_rate(theirs), theirs_wall


def row_line(label, result):
    """One line of the table: the headings when result is None."""
    if result is None:
        return "%-34s %9s %9s %8s %8s %7s %7s" % (label, "ours CER", "tess CER", "ours s", "tess s", "CER x",
                                                   "time x")
    ours, ours_wall, theirs, theirs_wall = result
    ratio = "%.2f" % (ours / theirs) if theirs > 0 else ("-" if ours == 0 else "inf")
    return "%-34s %8.1f%% %8.1f%% %8.2f %8.2f %7s %7.2f" % (label, 100 * ours, 100 * theirs, ours_wall,
                                                              theirs_wall, ratio, ours_wall / theirs_wall)


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("engine")
    parser.add_argument("scans")
    parser.add_argument("samples")
    parser.add_argument("--jobs", type=int, default=4, help="pictures read at the same time")
    parser.add_argument("--only", action="append", default=[],
                        help="read only pictures whose name holds this text (may be repeated)")
    args = parser.parse_args()
    tesseract = shutil.which("tesseract")
    if not tesseract:
        sys.exit("the tesseract command is not installed (Debian package tesseract-ocr)")
    with open(os.path.join(args.scans, "index.json"), encoding="utf-8") as f:
        index = [e for e in json.load(f) if not args.only or any(o in e["name"] for o in args.only)]
    samples = {}
    for name in {e["sample"] for e in index}:
        with open(os.path.join(args.samples, name + ".json"), encoding="utf-8") as f:
            samples[name] = json.load(f)

    work = tempfile.mkdtemp(prefix="brisnel-ocr-quality-")
    try:
        for name in ("jpn.traineddata", "eng.traineddata"):
            os.symlink(os.path.join(TESSDATA, name), os.path.join(work, name))
        engine = os.path.abspath(args.engine)
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(lambda e: measure(e, args.scans, samples, engine, tesseract, work), index))
    finally:
        shutil.rmtree(work)

    print("Page reading of degraded sample statements: character error rate and wall time,"
          " %d pictures read %d at a time" % (len(index), args.jobs))
    print(row_line("picture", None))
    for entry, result in zip(index, results):
        print(row_line(entry["name"], result))
    print()
    print("per variant (mean over pages and resolutions)")
    print(row_line("variant", None))
    for variant in dict.fromkeys(e["variant"] for e in index):
        rows = [r for e, r in zip(index, results) if e["variant"] == variant]
        print(row_line(variant, [sum(r[k] for r in rows) / len(rows) for k in range(4)]))

if __name__ == "__main__":
    main()
