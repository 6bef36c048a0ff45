#!/usr/bin/python3
"""Writes the small image documents the image-loading tests read."""
import io
import os
import subprocess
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


def scans(data):
    """(start, end) of each scan of a JPEG, the table segments that stand
    just before it included."""
    found = []
    i, tables = 2, None
    while i < len(data) and data[i + 1] != 0xD9:
        marker = data[i + 1]
        end = i + 2 + int.from_bytes(data[i + 2:i + 4], "big")
        if marker == 0xC4 and tables is None:
            tables = i
        if marker == 0xDA:
            while not (data[end] == 0xFF and data[end + 1] != 0 and not 0xD0 <= data[end + 1] <= 0xD7):
                end += 1
            found.append((i if tables is None else tables, end))
        if marker != 0xC4:
            tables = None
        i = end
    return found


# A photo whose only fault is three stray bytes before the start of its scan.
clean = open(path("noise.jpg"), "rb").read()
sos = clean.index(b"\xff\xda")
open(path("stray.jpg"), "wb").write(clean[:sos] + b"\x00\x17\x2a" + clean[sos:])

# A progressive JPEG at the 20-megapixel limit whose second scan is repeated
# 3,000 times: 225 KB that keep a decoder busy for seconds if it runs on.
blank = io.BytesIO()
Image.new("L", (5000, 4000), 255).save(blank, "JPEG", progressive=True, quality=75)
blank = blank.getvalue()
start, end = scans(blank)[1]
open(path("scanbomb.jpg"), "wb").write(blank[:end] + blank[start:end] * 3000 + blank[end:])

# 127 scans, each of them valid: every AC coefficient in a band of its own,
# then refined by one bit. cjpeg writes at most 100 scans, so the last 27
# refinements come from a second encoding of the same picture with the same
# tables, which leaves their bits the same.
noise.save(path("noise.pgm"))
first = ["0: 0 0 0 0"] + ["0: %d %d 0 1" % (k, k) for k in range(1, 64)]
refine = ["0: %d %d 1 0" % (k, k) for k in range(1, 64)]


def encode(script):
    with open(path("scans.txt"), "w") as f:
        f.write("".join(line + ";\n" for line in script))
    return subprocess.run(["cjpeg", "-grayscale", "-scans", path("scans.txt"), path("noise.pgm")],
                          check=True, capture_output=True).stdout


head = encode(first + refine[:36])
tail = encode(first + refine[36:])
cut = scans(head)[-1][1]
more = b"".join(tail[s:e] for s, e in scans(tail)[64:])
open(path("manyscans.jpg"), "wb").write(head[:cut] + more + head[cut:])
open(path("stamp"), "w").write("ok\n")
