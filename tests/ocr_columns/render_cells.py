#!/usr/bin/python3
"""Renders the table cells and page words the column reader and the word
corrections are tested on, as binary PGM pictures with notes beside them.

cells.pgm holds one cell per band of 48 rows, 240 pixels wide; cells.txt has
a line "cell NAME X0 Y0 X1 Y1" for each (ends exclusive). words.pgm holds
words drawn at known places; words.txt has "word NAME X0 Y0 X1 Y1" with the
ink box of each word (pixels below 165).

Usage: render_cells.py OUTPUT_FOLDER
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

IPA_GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
NOTO_SANS = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
CELL_W, CELL_H = 240, 48


def font(size, path=IPA_GOTHIC):
    if not os.path.exists(path):
        sys.exit("render_cells.py: font missing: " + path)
    return ImageFont.truetype(path, size)


def ink_box(img, threshold=165):
    return img.point(lambda p: 255 if p < threshold else 0).getbbox()


def put(draw, x, s, size, path=IPA_GOTHIC, height=CELL_H, fill=0):
    """Draws s with its ink starting at column x, centred in the band."""
    fnt = font(size, path)
    x0, y0, x1, y1 = draw.textbbox((0, 0), s, font=fnt)
    draw.text((x - x0, (height - (y1 - y0)) // 2 - y0), s, fill=fill, font=fnt)
    return x + (x1 - x0)


def cell_text(s, size=24, path=IPA_GOTHIC):
    def paint(d):
        put(d, 10, s, size, path)
    return paint


def cell_far_yen(d):
    # A yen sign more than one and a half cell heights left of its figures.
    put(d, 8, "¥", 24)
    put(d, 120, "1,234", 24)


def cell_faint_bridge(d):
    # A light smudge joins the yen sign to its figures at the lighter ink
    # threshold; at the darker one they stand apart.
    end = put(d, 10, "¥", 24)
    d.rectangle([end - 5, 23, end + 10, 24], fill=185)
    put(d, 10, "¥", 24)
    put(d, end + 6, "1,234", 24)


def cell_short_figures(d):
    # A tall yen sign before figures less than half its height.
    end = put(d, 10, "¥", 34)
    put(d, end + 4, "12", 10)


def cell_tall_strokes(d):
    # Thin tall strokes at both ends that are not brackets.
    d.rectangle([10, 8, 11, 39], fill=0)
    put(d, 20, "123", 24)
    d.rectangle([80, 8, 81, 39], fill=0)


def cell_narrow_ring(d):
    d.ellipse([100, 10, 118, 37], outline=0, width=2)


def cell_wide_ring(d):
    d.ellipse([100, 13, 124, 35], outline=0, width=3)


CELLS = [
    ("yen", cell_text("¥1,234")),
    ("en", cell_text("1,234円")),
    ("brackets", cell_text("(1,234)")),
    ("triangle", cell_text("△500")),
    ("black_triangle", cell_text("▲1,200")),
    ("minus", cell_text("-100")),
    ("yen_minus", cell_text("¥-100")),
    ("bracket_minus", cell_text("(-100)")),
    ("circle", cell_text("○", 30)),
    ("plain", cell_text("1234")),
    ("letters", cell_text("ABC")),
    ("narrow_ring", cell_narrow_ring),
    ("wide_ring", cell_wide_ring),
    ("far_yen", cell_far_yen),
    ("faint_bridge", cell_faint_bridge),
    ("short_figures", cell_short_figures),
    ("tall_strokes", cell_tall_strokes),
    ("yen_wide_ring", lambda d: (put(d, 10, "¥", 24), d.ellipse([40, 13, 64, 35], outline=0, width=3))),
]


def cells(folder):
    page = Image.new("L", (CELL_W, CELL_H * len(CELLS)), 255)
    notes = ["size %d %d" % page.size]
    for i, (name, paint) in enumerate(CELLS):
        band = Image.new("L", (CELL_W, CELL_H), 255)
        paint(ImageDraw.Draw(band))
        page.paste(band, (0, i * CELL_H))
        notes.append("cell %s 0 %d %d %d" % (name, i * CELL_H, CELL_W, (i + 1) * CELL_H))
    write(folder, "cells", page, notes)


# ---------------------------------------------------------------- words

WORD_H = 60


def word_yen(d):
    put(d, 20, "¥1,000", 28, height=WORD_H)


def word_code_narrow_o(d):
    # A capital A, a very narrow ring standing for a zero, then 12345.
    end = put(d, 20, "A", 28, height=WORD_H)
    d.ellipse([end + 4, 20, end + 12, 41], outline=0, width=2)
    put(d, end + 18, "12345", 28, height=WORD_H)


def word_a1_ring(outline):
    def paint(d):
        end = put(d, 20, "A1", 28, height=WORD_H)
        d.ellipse([end + 4, outline[0], end + 4 + outline[1], outline[2]], outline=0, width=outline[3])
    return paint


def word_rings_5(letter):
    def paint(d):
        d.ellipse([20, 19, 42, 40], outline=0, width=3)      # wide ring
        d.ellipse([50, 18, 66, 41], outline=0, width=2)      # narrow ring
        end = put(d, 74, "5" + letter, 28, height=WORD_H)
    return paint


def word_text(s, size=28, path=IPA_GOTHIC):
    def paint(d):
        put(d, 20, s, size, path, height=WORD_H)
    return paint


def word_spaced_digits(d):
    x = 20
    for ch in "12345":
        x = put(d, x, ch, 28, height=WORD_H) + 6


def word_decimal(d):
    # 12.50 whose point hangs below the digits' baseline.
    end = put(d, 20, "12", 28, height=WORD_H)
    d.rectangle([end + 3, 44, end + 5, 46], fill=0)
    put(d, end + 9, "50", 28, height=WORD_H)


WORDS = [
    ("yen", word_yen),
    ("code_narrow_o", word_code_narrow_o),
    ("a1_narrow_ring", word_a1_ring((19, 15, 41, 2))),
    ("a1_wide_ring", word_a1_ring((20, 21, 40, 3))),
    ("rings_5", word_rings_5("")),
    ("rings_5a", word_rings_5("A")),
    ("eights", word_text("800")),
    ("digits", word_spaced_digits),
    ("decimal", word_decimal),
    ("plain_digits", word_text("12345")),
    ("narrow_o", lambda d: d.ellipse([20, 16, 39, 43], outline=0, width=2)),
    ("code", word_text("AB1234")),
    ("triangle", word_text("△3,999")),
    ("black_triangle", word_text("▲1,200")),
    ("letter_figure", word_text("A3,999")),
]


def words(folder):
    page = Image.new("L", (400, WORD_H * len(WORDS)), 255)
    notes = ["size %d %d" % page.size]
    for i, (name, paint) in enumerate(WORDS):
        band = Image.new("L", (400, WORD_H), 255)
        paint(ImageDraw.Draw(band))
        x0, y0, x1, y1 = ink_box(band)
        page.paste(band, (0, i * WORD_H))
        notes.append("word %s %d %d %d %d" % (name, x0, i * WORD_H + y0, x1, i * WORD_H + y1))
    write(folder, "words", page, notes)


def write(folder, name, img, notes):
    w, h = img.size
    path = os.path.join(folder, name + ".pgm")
    with open(path + ".tmp", "wb") as fh:
        fh.write(b"P5\n%d %d\n255\n" % (w, h))
        fh.write(img.tobytes())
    os.replace(path + ".tmp", path)
    with open(os.path.join(folder, name + ".txt"), "w", encoding="utf-8") as fh:
        fh.write("\n".join(notes) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    cells(sys.argv[1])
    words(sys.argv[1])


if __name__ == "__main__":
    main()
