#!/usr/bin/python3
"""Renders the grey test pages of the OCR engine into one folder.

Every picture is written as binary PGM (NAME.pgm) beside a small text file
(NAME.txt) whose lines tell what the picture holds, so that tests can check
pixels whose content is known:

    size W H
    rotate MILLIONTHS          slope given to the page (dy/dx, y down)
    rule_h Y X0 X1 THICKNESS   a horizontal rule drawn at rows Y..Y+THICKNESS-1
    rule_v X Y0 Y1 THICKNESS   a vertical rule drawn at columns X..X+THICKNESS-1
    white X Y                  a rule pixel with no character stroke near it
    cross X Y                  a rule pixel that a character stroke passes through
    glyph X0 Y0 X1 Y1 TEXT     the ink box of a rendered glyph or text

Usage: render.py OUTPUT_FOLDER
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_PATHS = [
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
]


NOTO_SANS = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


def font(size, path=None):
    if path is not None and os.path.exists(path):
        return ImageFont.truetype(path, size)
    for path in FONT_PATHS:
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    sys.exit("render.py: no Japanese font found (fonts-ipafont-gothic or fonts-noto-cjk)")


def blank(width, height):
    return Image.new("L", (width, height), 255)


def text(draw, xy, s, size):
    draw.text(xy, s, fill=0, font=font(size))


def ink_box(img, threshold=165):
    """Box (x0, y0, x1, y1; ends exclusive) of the pixels below threshold."""
    mask = img.point(lambda p: 255 if p < threshold else 0)
    return mask.getbbox()


class Fixture:
    def __init__(self, name, img):
        self.name = name
        self.img = img
        self.notes = ["size %d %d" % img.size]

    def note(self, *parts):
        self.notes.append(" ".join(str(p) for p in parts))


# ---------------------------------------------------------------- statement

STATEMENT_W, STATEMENT_H = 800, 560
TABLE_LEFT, TABLE_RIGHT = 40, 760
TABLE_ROWS = [120, 160, 200, 240, 280, 320]
TABLE_COLUMNS = [40, 300, 420, 560, 758]
RULE = 2
TOTAL_RULE_Y = 412      # an underline drawn straight through the total's digits
CROSS_RULE_X = 80      # a vertical rule through the horizontal strokes of 三


def statement_layers(scale=1.0):
    """The statement's text and its rules as two separate layers; scale 1 is
    a small page, larger scales stand for finer scans of the same form."""
    def k(v):
        return int(round(v * scale))

    width, height = k(STATEMENT_W), k(STATEMENT_H)
    rule = max(RULE, k(RULE))
    words = blank(width, height)
    d = ImageDraw.Draw(words)

    def put(x, y, s, size):
        text(d, (k(x), k(y)), s, k(size))

    put(40, 20, "御請求書", 32)
    put(40, 72, "株式会社ブリスネル 御中", 18)
    put(520, 72, "Invoice No. A-2024-0815", 16)
    header = ["品名", "数量", "単価", "金額"]
    lines = [
        ["ボールペン 黒", "120", "¥80", "9,600円"],
        ["コピー用紙 A4", "15", "¥450", "6,750円"],
        ["クリアファイル", "200", "¥25", "5,000円"],
        ["付箋 75x75mm", "40", "¥120", "4,800円"],
    ]
    for row, cells in enumerate([header] + lines):
        for col, cell in enumerate(cells):
            put(TABLE_COLUMNS[col] + 12, TABLE_ROWS[row] + 10, cell, 18)
    put(60, 360, "三", 40)
    put(440, TOTAL_RULE_Y - 18, "合計 26,150", 30)
    put(40, 480, "お支払期限 2024年9月30日  振込先 ○○銀行 本店", 16)

    rules = blank(width, height)
    r = ImageDraw.Draw(rules)
    placed = []

    def hrule(y, x0, x1):
        r.rectangle([k(x0), k(y), k(x1) - 1, k(y) + rule - 1], fill=0)
        placed.append(("rule_h", k(y), k(x0), k(x1), rule))

    def vrule(x, y0, y1):
        r.rectangle([k(x), k(y0), k(x) + rule - 1, k(y1) - 1], fill=0)
        placed.append(("rule_v", k(x), k(y0), k(y1), rule))

    for y in TABLE_ROWS:
        hrule(y, TABLE_LEFT, TABLE_RIGHT)
    for x in TABLE_COLUMNS:
        vrule(x, TABLE_ROWS[0], TABLE_ROWS[-1] + RULE)
    hrule(TOTAL_RULE_Y, TABLE_LEFT, TABLE_RIGHT)
    vrule(CROSS_RULE_X, 340, 440)
    return words, rules, placed


def compose(words, rules):
    return Image.composite(rules, words, rules.point(lambda p: 255 if p < 128 else 0))


def rotate(img, millionths):
    """Turns the page so that its lines get the slope dy/dx = millionths / 10^6."""
    angle = -math.degrees(math.atan(millionths / 1_000_000))
    return img.rotate(angle, resample=Image.BICUBIC, expand=False, fillcolor=255)


def signed(millionths):
    return "%s%d" % ("m" if millionths < 0 else "p", abs(millionths))


def statement():
    words, rules, placed = statement_layers()
    f = Fixture("statement", compose(words, rules))
    wp = words.load()
    for kind, a, b0, b1, t in placed:
        f.note(kind, a, b0, b1, t)
    # Pixels of each rule: clean ones (no stroke within 4 pixels) and those
    # where a stroke runs through the rule from one side to the other.
    whites = []
    for kind, a, b0, b1, t in placed:
        for b in range(b0 + 4, b1 - 4, 1):
            for k in range(t):
                x, y = (b, a + k) if kind == "rule_h" else (a + k, b)
                if kind == "rule_h":
                    before, after = wp[x, a - 2], wp[x, a + t + 1]
                else:
                    before, after = wp[a - 2, y], wp[a + t + 1, y]
                if wp[x, y] < 100 and before < 100 and after < 100:
                    f.note("cross", x, y)
                elif all(wp[x + dx, y + dy] == 255 for dx in range(-4, 5) for dy in range(-4, 5)):
                    whites.append((x, y))
    for x, y in whites[::23]:
        f.note("white", x, y)
    return f


# The skew estimate resolves about an eighth of a pixel of shear across the
# page, but rule and stroke centres are found to a whole row only, so its
# error in millionths shrinks with the width: the rotated pages are rendered
# as a 2000-pixel-wide scan.
SKEW_SCALE = 2.5


def rotated_statement(millionths):
    words, rules, _ = statement_layers(SKEW_SCALE)
    f = Fixture("statement_rot_" + signed(millionths), rotate(compose(words, rules), millionths))
    f.note("rotate", millionths)
    return f


# ---------------------------------------------------------------- grid, dots

def digit_comb():
    """Digits written one per box in a comb of closely spaced vertical lines,
    tall enough to fill one 128-row band of the page."""
    img = blank(480, 220)
    d = ImageDraw.Draw(img)
    left, top, pitch, boxes, tall = 100, 20, 28, 7, 180
    d.rectangle([left, top, left + pitch * boxes + 1, top + 1], fill=0)
    d.rectangle([left, top + tall - 2, left + pitch * boxes + 1, top + tall - 1], fill=0)
    f = Fixture("digit_comb", img)
    for i in range(boxes + 1):
        x = left + i * pitch
        d.rectangle([x, top, x + 1, top + tall - 1], fill=0)
        f.note("rule_v", x, top, top + tall, 2)
    for i, ch in enumerate("1234567"):
        text(d, (left + i * pitch + 8, top + 70), ch, 22)
    return f


def dotted_leaders():
    """A dotted vertical leader beside text: 2-pixel dots every 6 rows."""
    img = blank(320, 260)
    d = ImageDraw.Draw(img)
    x = 160
    for y in range(20, 240, 6):
        d.rectangle([x, y, x + 1, y + 1], fill=0)
    f = Fixture("dotted_leaders", img)
    f.note("rule_v", x, 20, 240, 2)
    text(d, (40, 100), "数量", 22)
    text(d, (200, 100), "金額", 22)
    return f


# ---------------------------------------------------------------- glyphs and marks

def glyph(name, s, size, width, height, path=None):
    img = blank(width, height)
    d = ImageDraw.Draw(img)
    fnt = font(size, path)
    x0, y0, x1, y1 = d.textbbox((0, 0), s, font=fnt)
    d.text(((width - (x1 - x0)) // 2 - x0, (height - (y1 - y0)) // 2 - y0), s, fill=0, font=fnt)
    f = Fixture(name, img)
    box = ink_box(img)
    f.note("glyph", *box, s)
    return f


def broken_zero():
    """A plain zero whose top stroke is broken at its centre, as a light scan
    leaves it: no longer a ring until the gap is closed."""
    f = glyph("ring_zero_broken", "０", 40, 48, 48, NOTO_SANS)
    img = f.img
    x0, y0, x1, y1 = ink_box(img)
    centre = x0 + (x1 - x0) // 2
    px = img.load()
    for y in range(y0, y0 + (y1 - y0) // 4):
        for x in (centre - 1, centre):
            px[x, y] = 255
    return f


def cell(name, s, size=24, width=200, height=40):
    img = blank(width, height)
    d = ImageDraw.Draw(img)
    fnt = font(size)
    x0, y0, x1, y1 = d.textbbox((0, 0), s, font=fnt)
    d.text((10 - x0, (height - (y1 - y0)) // 2 - y0), s, fill=0, font=fnt)
    f = Fixture(name, img)
    f.note("glyph", *ink_box(img), s)
    return f


def fixtures():
    out = [statement(), digit_comb(), dotted_leaders()]
    for m in [3000, -3000, 10000, -10000, 25000, -25000, 50000, -50000, 500, -500]:
        out.append(rotated_statement(m))
    out += [
        glyph("ring_zero", "0", 40, 48, 48),                   # IPA Gothic slashes its zero
        glyph("ring_zero_plain", "０", 40, 48, 48, NOTO_SANS),
        glyph("ring_letter_o", "O", 40, 48, 48),
        glyph("ring_wide_o", "Ｏ", 40, 48, 48),
        glyph("ring_circle", "○", 40, 48, 48),
        glyph("ring_letter_c", "C", 40, 48, 48),
        broken_zero(),
        cell("mark_yen", "¥1,234"),
        cell("mark_en", "1,234円"),
        cell("mark_triangle", "△500"),
        cell("mark_black_triangle", "▲500"),
        cell("mark_brackets", "(1,234)"),
        cell("mark_circle", "○"),
    ]
    return out


def write_pgm(path, img):
    w, h = img.size
    with open(path + ".tmp", "wb") as fh:
        fh.write(b"P5\n%d %d\n255\n" % (w, h))
        fh.write(img.tobytes())
    os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for f in fixtures():
        write_pgm(os.path.join(folder, f.name + ".pgm"), f.img)
        with open(os.path.join(folder, f.name + ".txt"), "w", encoding="utf-8") as fh:
            fh.write("\n".join(f.notes) + "\n")


if __name__ == "__main__":
    main()
