#!/usr/bin/python3
"""Writes the small image documents the image-loading tests read."""
import os
import sys

from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def path(name):
    return os.path.join(out, name)


# 3 x 2 picture whose corners tell the orientation apart.
corners = Image.new("RGB", (3, 2), (255, 255, 255))
corners.putpixel((0, 0), (255, 0, 0))
corners.putpixel((2, 0), (0, 255, 0))
corners.putpixel((0, 1), (0, 0, 255))
corners.save(path("plain.png"))
corners.save(path("plain.jpg"), quality=100, subsampling=0)
for o in range(1, 9):
    exif = Image.Exif()
    exif[0x0112] = o
    corners.save(path(f"orient{o}.jpg"), quality=100, subsampling=0, exif=exif.tobytes())
exif = Image.Exif()
exif[0x0112] = 6
corners.save(path("orient6.png"), exif=exif.tobytes())

alpha = Image.new("RGBA", (2, 1))
alpha.putpixel((0, 0), (10, 20, 30, 0))
alpha.putpixel((1, 0), (0, 0, 0, 128))
alpha.save(path("alpha.png"))

deep = Image.new("I;16", (2, 1))
deep.putpixel((0, 0), 0)
deep.putpixel((1, 0), 65535)
deep.save(path("deep16.png"))

palette = Image.new("P", (2, 1))
palette.putpalette([255, 0, 0, 0, 0, 255] + [0] * 762)
palette.putpixel((0, 0), 0)
palette.putpixel((1, 0), 1)
palette.save(path("palette.png"))

Image.new("L", (4, 4), 100).save(path("grey.jpg"), quality=100)
Image.new("CMYK", (4, 4), (0, 0, 0, 255)).save(path("cmyk.jpg"), quality=100)

Image.new("L", (10000, 2000), 255).save(path("wide.png"), optimize=False)
Image.new("L", (10000, 2001), 255).save(path("taller.png"), optimize=False)
Image.new("L", (10001, 10), 255).save(path("side.png"))
Image.new("L", (5000, 4001), 255).save(path("many.png"))
Image.new("L", (3600, 4800), 255).save(path("big.jpg"), quality=50)

data = open(path("plain.png"), "rb").read()
open(path("truncated.png"), "wb").write(data[: len(data) - 20])
noise = Image.frombytes("L", (64, 64), bytes((i * 7919) % 251 for i in range(64 * 64)))
noise.save(path("noise.jpg"), quality=90)
jdata = open(path("noise.jpg"), "rb").read()
open(path("truncated.jpg"), "wb").write(jdata[: len(jdata) - 200])
open(path("text.png"), "wb").write(b"not an image at all\n")

# An EXIF block that is not TIFF-structured at all, right after the start marker.
plain = open(path("plain.jpg"), "rb").read()
junk = b"Exif\0\0" + b"XX not a tiff header"
app1 = b"\xff\xe1" + (len(junk) + 2).to_bytes(2, "big") + junk
open(path("badexif.jpg"), "wb").write(plain[:2] + app1 + plain[2:])
open(path("stamp"), "w").write("ok\n")
