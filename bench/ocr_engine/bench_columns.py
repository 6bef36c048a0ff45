#!/usr/bin/python3
"""Column-mode time of brisnel-ocr: one request of 256 areas, the most a
request may hold, on an A4 page at 300 dpi whose table cells carry amounts
with yen signs, 円, brackets, triangles and minus signs, codes, digits and
circle marks. Wall time and CPU time (user + system) of the child, per
request and per area, with the modes the areas asked for.

usage: bench_columns.py ENGINE [RUNS]
"""
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_page import timed  # noqa: E402

TESSDATA = "/usr/share/tesseract-ocr/5/tessdata"
FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"

# (text, mode): amounts in the amount modes, the rest in their own modes.
CELLS = [
    ("¥12,340", 5), ("8,600円", 5), ("(1,234)", 5), ("△500", 5), ("▲1,200", 5), ("-100", 5),
    ("45,000", 6), ("12.5%", 6), ("0", 7), ("1234", 1), ("AB-1024", 4), ("Widget", 2),
    ("A0123", 3), ("○", 8), ("見本", 0), ("", 1),
]
COLUMNS, ROWS = 8, 32
CELL_W, CELL_H = 290, 90
LEFT, TOP = 80, 300


def page_and_areas():
    font = ImageFont.truetype(FONT, 42)
    image = Image.new("L", (2480, 3508), 255)
    draw = ImageDraw.Draw(image)
    areas = []
    for row in range(ROWS):
        for column in range(COLUMNS):
            text, mode = CELLS[(row * COLUMNS + column) % len(CELLS)]
            x0, y0 = LEFT + column * CELL_W, TOP + row * CELL_H
            draw.rectangle([x0, y0, x0 + CELL_W, y0 + CELL_H], outline=0, width=2)
            if text:
                draw.text((x0 + 24, y0 + 20), text, font=font, fill=0)
            areas.append((x0 + 6, y0 + 6, x0 + CELL_W - 5, y0 + CELL_H - 5, mode))
    return image, areas


def request(image, areas):
    head = struct.pack("<II", *image.size) + image.tobytes()
    return head + struct.pack("<I", len(areas)) + b"".join(struct.pack("<5I", *a) for a in areas)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    engine = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 3
    image, areas = page_and_areas()
    data = request(image, areas)
    work = tempfile.mkdtemp(prefix="brisnel-ocr-columns-bench-")
    try:
        for name in ("jpn.traineddata", "eng.traineddata"):
            os.symlink(os.path.join(TESSDATA, name), os.path.join(work, name))
        env = {k: v for k, v in os.environ.items() if k not in ("TESSDATA_PREFIX", "OMP_THREAD_LIMIT")}
        request_path = os.path.join(work, "request")
        with open(request_path, "wb") as f:
            f.write(data)
        walls, cpus, out = [], [], b""
        for _ in range(runs):
            wall, cpu, out = timed([engine, "--columns", "0"], request_path, work, env)
            walls.append(wall)
            cpus.append(cpu)
        lines = out.decode("utf-8").split("\n")
        if len(lines) != 2 * len(areas) + 1 or lines[-1] != "":
            sys.exit("expected %d lines, got %d" % (2 * len(areas), len(lines) - 1))
        read = sum(1 for line in lines[:-1] if not line.endswith(" "))
        wall, cpu = statistics.median(walls), statistics.median(cpus)
        modes = sorted({m for *_, m in areas})
        print("Column mode: %d areas (modes %s) on A4 2480 x 3508, median of %d runs"
              % (len(areas), " ".join(map(str, modes)), runs))
        print("%-32s %9s %9s %9s" % ("", "wall s", "CPU s", "lines"))
        print("%-32s %9.2f %9.2f %9d" % ("brisnel-ocr --columns", wall, cpu, len(lines) - 1))
        print("per area: wall %.1f ms, CPU %.1f ms; %d of %d lines hold text"
              % (1000 * wall / len(areas), 1000 * cpu / len(areas), read, 2 * len(areas)))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
