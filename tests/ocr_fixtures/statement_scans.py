#!/usr/bin/python3
"""Renders the first page of each bundled sample statement at 300 and 200 dpi
and degrades it the way scanners and phone cameras do, always in the same
seeded way, so that page reading can be measured on everyday input.

For every page and resolution one picture per variant is written into the
output folder as NAME.png (NAME.jpg for the JPEG variants), and index.json
lists them all:

    [{"name": ..., "file": ..., "sample": "music", "page": 0, "dpi": 300,
      "variant": "dust_turned", "turn_degrees": 0.73}, ...]

turn_degrees is the angle the page was turned by (PIL's sense:
counter-clockwise on screen, about the picture's centre), 0 when it was not
turned. The known text of each page is in the sample's JSON file.

usage: statement_scans.py SAMPLES_FOLDER OUTPUT_FOLDER [--all-pages]
"""

import io
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import zlib

from PIL import Image, ImageChops, ImageFilter

SAMPLES = ("music", "monthly")
RESOLUTIONS = (300, 200)

DUST_SHARE = 0.001        # a tenth of a percent of the pixels
DUST_BLUR = 0.7           # slight softening of dust and print alike
NOISE_MILD, NOISE_STRONG = 6.0, 14.0   # standard deviation in grey levels
FAINT_SHARE = 1 / 3       # faint ink keeps a third of its darkness
SHADOW_LEVEL = 0.7        # paper in the shadow: about 179 instead of 255
JPEG_QUALITY = 75


def seeded(*parts):
    return random.Random(zlib.crc32("/".join(str(p) for p in parts).encode()))


def render(pdf, page, dpi):
    with tempfile.TemporaryDirectory() as work:
        png = os.path.join(work, "page.png")
        subprocess.run(["mutool", "draw", "-q", "-r", str(dpi), "-c", "gray", "-o", png, pdf, str(page + 1)],
                       check=True)
        with Image.open(png) as img:
            return img.convert("L")


def gaussian_noise(img, sigma, rng):
    """Adds Gaussian noise of the given deviation: uniform random bytes are
    mapped onto the normal distribution through a table (fast, and the same
    bytes on every run)."""
    normal = statistics.NormalDist(0.0, sigma)
    table = bytes(max(0, min(255, round(128 + normal.inv_cdf((i + 0.5) / 256)))) for i in range(256))
    noise = Image.frombytes("L", img.size, rng.randbytes(img.width * img.height).translate(table))
    return ImageChops.add(img, noise, 1.0, -128)


def dust(img, rng, blur=False):
    """Dark and grey specks of one or two pixels scattered over the page."""
    img = img.copy()
    pixels = img.load()
    w, h = img.size
    for _ in range(int(w * h * DUST_SHARE)):
        x, y = rng.randrange(w - 1), rng.randrange(h - 1)
        value = rng.randrange(0, 200)
        size = 2 if rng.random() < 0.25 else 1
        for dy in range(size):
            for dx in range(size):
                pixels[x + dx, y + dy] = min(pixels[x + dx, y + dy], value)
    return img.filter(ImageFilter.GaussianBlur(DUST_BLUR)) if blur else img


def turn(img, degrees):
    return img.rotate(degrees, resample=Image.BICUBIC, fillcolor=255)


def turn_angle(rng):
    return round(rng.choice((-1, 1)) * rng.uniform(0.5, 1.0), 3)


def faint(img, box=None):
    """Ink lightened to a third of its darkness, on the whole page or in a box."""
    table = [255 - round((255 - p) * FAINT_SHARE) for p in range(256)]
    if box is None:
        return img.point(table)
    img = img.copy()
    img.paste(img.crop(box).point(table), box[:2])
    return img


def shadow(img, hard):
    """Multiplies the page by a brightness field: a shadow over the left third,
    with a soft edge a tenth of the width wide, or a hard edge."""
    w, h = img.size
    edge = w // 3
    soft = 1 if hard else w // 10
    row = []
    for x in range(w):
        t = min(1.0, max(0.0, (x - edge + soft / 2) / soft))
        row.append(round(255 * (SHADOW_LEVEL + (1 - SHADOW_LEVEL) * t)))
    field = Image.frombytes("L", (w, 1), bytes(row)).resize((w, h), Image.NEAREST)
    # A gentle fall-off from top to bottom, as a lamp gives.
    fall = Image.linear_gradient("L").resize((w, h)).point(lambda v: 255 - v // 12)
    return ImageChops.multiply(ImageChops.multiply(img, field), fall)


def jpeg(img, dpi):
    buffer = io.BytesIO()
    img.save(buffer, "JPEG", quality=JPEG_QUALITY, dpi=(dpi, dpi))
    return buffer.getvalue()


def variants(clean, key, dpi):
    """(variant name, picture or JPEG bytes, turn in degrees)."""
    angle = turn_angle(seeded(key, "turn"))
    turned = turn(clean, angle)
    dusty_turned = dust(turned, seeded(key, "dust_turned"))
    half = (0, clean.height // 2, clean.width, clean.height)
    photo_angle = round(seeded(key, "photo").choice((-1, 1)) * 1.0, 3)
    yield "clean", clean, 0
    yield "noise_mild", gaussian_noise(clean, NOISE_MILD, seeded(key, "noise_mild")), 0
    yield "noise_strong", gaussian_noise(clean, NOISE_STRONG, seeded(key, "noise_strong")), 0
    yield "dust", dust(clean, seeded(key, "dust")), 0
    yield "dust_blurred", dust(clean, seeded(key, "dust_blurred"), blur=True), 0
    yield "turned", turned, angle
    yield "noise_mild_turned", gaussian_noise(turned, NOISE_MILD, seeded(key, "noise_mild_turned")), angle
    yield "noise_strong_turned", gaussian_noise(turned, NOISE_STRONG, seeded(key, "noise_strong_turned")), angle
    yield "dust_turned", dusty_turned, angle
    yield "dust_blurred_turned", dust(turned, seeded(key, "dust_blurred_turned"), blur=True), angle
    yield "faint", faint(clean), 0
    yield "faint_half", faint(clean, half), 0
    yield "faint_dust", dust(faint(clean), seeded(key, "faint_dust")), 0
    yield "dust_turned_jpeg", jpeg(dusty_turned, dpi), angle
    for name, hard in (("shadow_soft", False), ("shadow_hard", True)):
        photo = turn(shadow(clean, hard), photo_angle).filter(ImageFilter.GaussianBlur(0.8))
        yield name + "_jpeg", jpeg(photo, dpi), photo_angle


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        sys.exit(__doc__)
    samples, out = args
    all_pages = "--all-pages" in sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    index = []
    for sample in SAMPLES:
        with open(os.path.join(samples, sample + ".json"), encoding="utf-8") as f:
            page_count = len(json.load(f)["pages"])
        for page in range(page_count if all_pages else 1):
            for dpi in RESOLUTIONS:
                clean = render(os.path.join(samples, sample + ".pdf"), page, dpi)
                key = "%s-%d-%d" % (sample, page + 1, dpi)
                for variant, picture, angle in variants(clean, key, dpi):
                    name = "%s-%s" % (key, variant)
                    if isinstance(picture, bytes):
                        file = name + ".jpg"
                        with open(os.path.join(out, file), "wb") as f:
                            f.write(picture)
                    else:
                        file = name + ".png"
                        picture.save(os.path.join(out, file), dpi=(dpi, dpi))
                    index.append({"name": name, "file": file, "sample": sample, "page": page, "dpi": dpi,
                                  "variant": variant, "turn_degrees": angle})
    with open(os.path.join(out, "index.json"), "w", encoding="utf-8") as f:
        json.dump(index, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
