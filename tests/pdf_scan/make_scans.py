#!/usr/bin/python3
"""Turns the first page of a sample statement into the documents a scanner or
a phone would give: an image-only PDF, a PNG, a JPEG stored on its side with
EXIF orientation 6, and a PNG skewed by about one degree."""
import os
import subprocess
import sys

from PIL import Image

sample, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
base = os.path.join(out, "page")
subprocess.run(["pdftoppm", "-r", "200", "-f", "1", "-l", "1", "-gray", "-png", "-singlefile", sample, base],
               check=True)
page = Image.open(base + ".png").convert("RGB")
page.save(os.path.join(out, "scan.png"))
page.save(os.path.join(out, "scan.pdf"), resolution=200.0)
exif = Image.Exif()
exif[0x0112] = 6
# Orientation 6 means the stored picture must be turned a quarter clockwise
# to stand upright, so it is stored turned a quarter anticlockwise.
page.rotate(90, expand=True).save(os.path.join(out, "sideways.jpg"), quality=92, exif=exif.tobytes())
page.rotate(-1.0, resample=Image.BICUBIC, fillcolor=(255, 255, 255)).save(os.path.join(out, "skewed.png"))
open(os.path.join(out, "stamp"), "w").write("ok\n")
