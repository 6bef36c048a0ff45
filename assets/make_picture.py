#!/usr/bin/python3
"""Draws brisnel's built-in picture, assets/brisnel.webp (1254 x 1254, lossless).

Two regions of it are used by the program:
  - the application icon: left 866, top 660, 330 x 330;
  - the background illustration: left 0, top 0, 855 x 1010. Its light
    surround touches the region's border (the program clears it to
    transparent); the paper sheets inside are light areas enclosed by darker
    outlines, so they stay.

Run with Debian's Python (it sees python3-pil):  /usr/bin/python3 assets/make_picture.py
The picture is committed; the build only embeds it.
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SIZE = 1254
S = 3  # drawn at three times the size, then scaled down for smooth edges

ICON = (866, 660, 330)            # left, top, side
BACKGROUND = (0, 0, 855, 1010)    # left, top, width, height

SURROUND = (247, 250, 250, 255)
INK = (36, 59, 64, 255)
ACCENT = (0, 121, 111, 255)
ACCENT_DARK = (0, 92, 84, 255)
ACCENT_LIGHT = (38, 166, 154, 255)
MUTED = (85, 111, 116, 255)
OUTLINE = (146, 176, 180, 255)
GRID = (176, 198, 201, 255)
BAR = (196, 211, 213, 255)
HIGHLIGHT = (222, 243, 238, 255)
ORANGE = (163, 72, 0, 255)
SAND = (240, 206, 138, 255)
BACKDROP = (184, 222, 216, 255)
BACKDROP_2 = (206, 229, 150, 255)
WHITE = (255, 255, 255, 255)

FONT_FILES = [
    "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
]


def font(size):
    for path in FONT_FILES:
        if os.path.exists(path):
            return ImageFont.truetype(path, size * S)
    sys.exit("make_picture.py needs a Japanese font: install fonts-ipafont-gothic")


def s(v):
    return int(round(v * S))


def box(x0, y0, x1, y1):
    return [s(x0), s(y0), s(x1), s(y1)]


def layer(w, h):
    return Image.new("RGBA", (s(w), s(h)), (0, 0, 0, 0))


def shadow(canvas, shape_box, radius, blur, offset, alpha):
    """Soft shadow of a rounded rectangle, composited onto the canvas."""
    sh = Image.new("RGBA", canvas.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(sh)
    x0, y0, x1, y1 = shape_box
    d.rounded_rectangle(box(x0 + offset[0], y0 + offset[1], x1 + offset[0], y1 + offset[1]),
                        radius=s(radius), fill=(30, 60, 64, alpha))
    sh = sh.filter(ImageFilter.GaussianBlur(s(blur)))
    canvas.alpha_composite(sh)


def paper(w, h, title, rows, accent_rows=()):
    """One sheet of a statement: white paper with a darker outline and a table."""
    im = layer(w, h)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle(box(2, 2, w - 2, h - 2), radius=s(14), fill=WHITE, outline=OUTLINE, width=s(4))
    # Title and a few lines of address text.
    d.text((s(34), s(30)), title, font=font(30), fill=INK)
    d.rounded_rectangle(box(34, 84, 34 + w * 0.38, 94), radius=s(5), fill=BAR)
    d.rounded_rectangle(box(34, 106, 34 + w * 0.26, 116), radius=s(5), fill=BAR)
    d.rounded_rectangle(box(w - 34 - w * 0.24, 38, w - 34, 48), radius=s(5), fill=BAR)
    d.rounded_rectangle(box(w - 34 - w * 0.16, 60, w - 34, 70), radius=s(5), fill=BAR)
    # The table: a teal header band and ruled rows.
    top, left, right = 146, 30, w - 30
    row_h = 46
    cols = [left, left + (right - left) * 0.46, left + (right - left) * 0.66, right]
    d.rounded_rectangle(box(left, top, right, top + row_h), radius=s(6), fill=ACCENT)
    head = font(19)
    for label, (a, b) in zip(("品名", "数量", "金額"), zip(cols, cols[1:])):
        tw = d.textlength(label, font=head) / S
        d.text((s((a + b) / 2 - tw / 2), s(top + 11)), label, font=head, fill=WHITE)
    y = top + row_h
    body = font(18)
    for i, (name_w, qty, amount) in enumerate(rows):
        if i in accent_rows:
            d.rectangle(box(left + 2, y + 2, right - 2, y + row_h - 2), fill=HIGHLIGHT)
        d.rounded_rectangle(box(left + 14, y + 18, left + 14 + name_w, y + 28), radius=s(5), fill=BAR)
        tw = d.textlength(qty, font=body) / S
        d.text((s(cols[2] - 14 - tw), s(y + 12)), qty, font=body, fill=MUTED)
        tw = d.textlength(amount, font=body) / S
        d.text((s(cols[3] - 14 - tw), s(y + 12)), amount, font=body, fill=INK)
        y += row_h
        d.line(box(left, y, right, y), fill=GRID, width=s(2))
    for x in cols[1:-1]:
        d.line(box(x, top + row_h, x, y), fill=GRID, width=s(2))
    d.rectangle(box(left, top, right, y), outline=GRID, width=s(2))
    # Total line.
    d.text((s(cols[1] + 8), s(y + 22)), "合計", font=font(20), fill=INK)
    total = "¥128,600"
    tw = d.textlength(total, font=font(22)) / S
    d.text((s(right - 14 - tw), s(y + 20)), total, font=font(22), fill=ACCENT_DARK)
    d.line(box(cols[1], y + 58, right, y + 58), fill=ACCENT, width=s(3))
    return im


def paste_rotated(canvas, im, centre, angle):
    rot = im.rotate(angle, resample=Image.BICUBIC, expand=True)
    x = s(centre[0]) - rot.width // 2
    y = s(centre[1]) - rot.height // 2
    canvas.alpha_composite(rot, (x, y))


def background(canvas):
    d = ImageDraw.Draw(canvas)
    # Soft backdrop shapes behind the papers (darker than the surround, so they stay).
    d.ellipse(box(70, 150, 790, 870), fill=BACKDROP)
    d.ellipse(box(560, 90, 800, 330), fill=BACKDROP_2)
    d.ellipse(box(40, 700, 250, 910), fill=SAND)

    # Back sheet, turned a little to the left.
    back = paper(400, 520, "納品書",
                 [(120, "2", "4,800"), (90, "12", "36,000"), (140, "1", "9,500"),
                  (70, "3", "2,100"), (110, "5", "15,000")])
    shadow(canvas, (205, 200, 605, 720), 14, 14, (10, 16), 70)
    paste_rotated(canvas, back, (390, 455), 8)

    # Front sheet, turned a little to the right, with one highlighted row.
    front = paper(440, 580, "請求明細書",
                  [(150, "10", "12,800"), (100, "4", "36,400"), (170, "1", "52,000"),
                   (80, "25", "7,500"), (130, "6", "19,900"), (95, "2", "0")],
                  accent_rows=(2,))
    shadow(canvas, (250, 250, 690, 830), 14, 18, (12, 22), 80)
    paste_rotated(canvas, front, (470, 540), -4)

    # Marks the reader looks for, drawn beside the sheet.
    d = ImageDraw.Draw(canvas)
    d.ellipse(box(118, 300, 178, 360), outline=ACCENT, width=s(7))
    d.polygon([(s(148), s(396)), (s(182), s(454)), (s(114), s(454))], outline=ORANGE, width=s(7))
    d.polygon([(s(148), s(486)), (s(176), s(534)), (s(120), s(534))], fill=ORANGE)

    # Magnifier over the lower right of the front sheet: its lens is a light
    # area enclosed by the dark ring.
    cx, cy, r = 640, 720, 92
    handle = Image.new("RGBA", canvas.size, (0, 0, 0, 0))
    hd = ImageDraw.Draw(handle)
    hd.line(box(cx + 60, cy + 60, cx + 150, cy + 150), fill=INK, width=s(30))
    hd.ellipse(box(cx + 135, cy + 135, cx + 165, cy + 165), fill=INK)
    canvas.alpha_composite(handle)
    d.ellipse(box(cx - r, cy - r, cx + r, cy + r), fill=(236, 248, 246, 255), outline=ACCENT_DARK, width=s(18))
    d.arc(box(cx - r + 30, cy - r + 30, cx + r - 30, cy + r - 30), 200, 260, fill=WHITE, width=s(10))
    dig = font(40)
    tw = d.textlength("52,000", font=dig) / S
    d.text((s(cx - tw / 2), s(cy - 24)), "52,000", font=dig, fill=ACCENT_DARK)

    # A check badge: the reading is done on the user's machine.
    bx, by, br = 700, 190, 48
    shadow(canvas, (bx - br, by - br, bx + br, by + br), br, 8, (4, 8), 60)
    d = ImageDraw.Draw(canvas)
    d.ellipse(box(bx - br, by - br, bx + br, by + br), fill=ACCENT)
    d.line([(s(bx - 22), s(by + 2)), (s(bx - 6), s(by + 18)), (s(bx + 24), s(by - 16))], fill=WHITE,
           width=s(11), joint="curve")

    # Small dots in the accent colours.
    for (x, y, rr, c) in [(120, 620, 10, ACCENT_LIGHT), (770, 560, 8, ORANGE), (720, 900, 12, ACCENT),
                          (230, 160, 7, ACCENT), (810, 420, 6, ACCENT_LIGHT)]:
        d.ellipse(box(x - rr, y - rr, x + rr, y + rr), fill=c)


def icon():
    """The 330 x 330 icon, drawn apart and scaled on its own so that no colour
    of the surround bleeds into its transparent corners."""
    side = ICON[2]
    tile = layer(side, side)
    m = 16
    # Soft shadow inside the square.
    sh = layer(side, side)
    ImageDraw.Draw(sh).rounded_rectangle(box(m + 2, m + 8, side - m + 2, side - m + 8), radius=s(70),
                                         fill=(0, 40, 36, 90))
    sh = sh.filter(ImageFilter.GaussianBlur(s(7)))
    tile.alpha_composite(sh)
    # Teal tile with a vertical gradient.
    grad = layer(side, side)
    gd = ImageDraw.Draw(grad)
    for yy in range(s(side)):
        t = yy / s(side)
        c = tuple(int(round(ACCENT_LIGHT[k] * (1 - t) + ACCENT[k] * t)) for k in range(3)) + (255,)
        gd.line([(0, yy), (s(side), yy)], fill=c)
    mask = Image.new("L", (s(side), s(side)), 0)
    ImageDraw.Draw(mask).rounded_rectangle(box(m, m, side - m, side - m), radius=s(70), fill=255)
    tile.paste(grad, (0, 0), mask)
    d = ImageDraw.Draw(tile)

    # Document with a folded corner.
    x0, y0, x1, y1, fold = 84, 62, 224, 250, 38
    doc_shadow = layer(side, side)
    ImageDraw.Draw(doc_shadow).rounded_rectangle(box(x0 + 4, y0 + 8, x1 + 4, y1 + 8), radius=s(12),
                                                 fill=(0, 50, 45, 110))
    doc_shadow = doc_shadow.filter(ImageFilter.GaussianBlur(s(6)))
    tile.alpha_composite(doc_shadow)
    d = ImageDraw.Draw(tile)
    d.polygon([(s(x0 + 12), s(y0)), (s(x1 - fold), s(y0)), (s(x1), s(y0 + fold)), (s(x1), s(y1 - 12)),
               (s(x1 - 12), s(y1)), (s(x0 + 12), s(y1)), (s(x0), s(y1 - 12)), (s(x0), s(y0 + 12))],
              fill=WHITE)
    d.polygon([(s(x1 - fold), s(y0)), (s(x1 - fold), s(y0 + fold - 6)), (s(x1 - fold + 6), s(y0 + fold)),
               (s(x1), s(y0 + fold))], fill=(190, 226, 221, 255))
    # Table on the document.
    tl, tr = x0 + 18, x1 - 18
    d.rounded_rectangle(box(tl, y0 + 20, tl + 56, y0 + 32), radius=s(6), fill=ACCENT)
    d.rounded_rectangle(box(tl, 112, tr, 134), radius=s(4), fill=ACCENT)
    for i, y in enumerate((134, 160, 186, 212)):
        d.line(box(tl, y, tr, y), fill=(150, 196, 191, 255), width=s(3))
        if i < 3:
            d.rounded_rectangle(box(tl + 8, y + 9, tl + 44, y + 17), radius=s(4), fill=(176, 206, 203, 255))
            d.rounded_rectangle(box(tr - 36, y + 9, tr - 8, y + 17), radius=s(4), fill=(120, 170, 164, 255))
    d.line(box(tl + 62, 134, tl + 62, 212), fill=(150, 196, 191, 255), width=s(3))

    # Magnifier, white ring with a warm handle.
    cx, cy, r = 214, 214, 46
    d.line(box(cx + 30, cy + 30, cx + 70, cy + 70), fill=SAND, width=s(20))
    d.ellipse(box(cx + 60, cy + 60, cx + 80, cy + 80), fill=SAND)
    lens = layer(side, side)
    ImageDraw.Draw(lens).ellipse(box(cx - r, cy - r, cx + r, cy + r), fill=(225, 247, 243, 150))
    tile.alpha_composite(lens)
    d = ImageDraw.Draw(tile)
    d.ellipse(box(cx - r, cy - r, cx + r, cy + r), outline=WHITE, width=s(11))
    d.arc(box(cx - r + 16, cy - r + 16, cx + r - 16, cy + r - 16), 195, 255, fill=WHITE, width=s(6))

    return tile.resize((side, side), Image.LANCZOS)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "brisnel.webp")
    canvas = Image.new("RGBA", (s(SIZE), s(SIZE)), SURROUND)
    background(canvas)
    picture = canvas.resize((SIZE, SIZE), Image.LANCZOS)
    picture.paste(icon(), (ICON[0], ICON[1]))
    picture.save(out, "WEBP", lossless=True, quality=100, method=6)
    print(out, os.path.getsize(out), "bytes")


if __name__ == "__main__":
    main()
