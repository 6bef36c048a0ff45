#!/usr/bin/python3
"""Renders a small business statement as an engine request: the 8-byte
little-endian header (width, height) followed by the grey pixels.

usage: render_statement.py OUT [--a4 PNG]
  OUT    the request file
  --a4   render a full A4 page at 300 dpi (2480 x 3508) instead of the small
         statement, and also save it as PNG for other OCR programs
"""
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"

# The rows of the small statement, each a list of (x, text); the test reads
# them back in this order.
ROWS = [
    [(40, "御請求書")],
    [(40, "品名"), (420, "数量"), (640, "金額")],
    [(40, "りんご"), (420, "12"), (640, "3,600")],
    [(40, "合計"), (640, "5,800")],
]


def small_statement():
    font = ImageFont.truetype(FONT, 40)
    image = Image.new("L", (900, 60 + 80 * len(ROWS)), 255)
    draw = ImageDraw.Draw(image)
    for i, row in enumerate(ROWS):
        for x, text in row:
            draw.text((x, 40 + 80 * i), text, font=font, fill=0)
    return image


def a4_statement():
    font = ImageFont.truetype(FONT, 42)
    title = ImageFont.truetype(FONT, 72)
    image = Image.new("L", (2480, 3508), 255)
    draw = ImageDraw.Draw(image)
    draw.text((200, 200), "御請求書", font=title, fill=0)
    draw.text((200, 360), "株式会社サンプル商事 御中", font=font, fill=0)
    draw.text((200, 440), "下記の通りご請求申し上げます。", font=font, fill=0)
    y = 600
    for line in range(40):
        code = "A%05d" % (1000 + line * 37)
        quantity = (line * 7) % 50 + 1
        price = 120 + (line * 53) % 900
        draw.text((200, y), code, font=font, fill=0)
        draw.text((520, y), "部品 第%d号 標準品" % (line + 1), font=font, fill=0)
        draw.text((1400, y), str(quantity), font=font, fill=0)
        draw.text((1650, y), "{:,}".format(price), font=font, fill=0)
        draw.text((1950, y), "{:,}".format(price * quantity), font=font, fill=0)
        y += 66
    draw.text((1650, y + 40), "合計", font=font, fill=0)
    return image


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    out = args[0]
    png = None
    if len(args) == 3 and args[1] == "--a4":
        png = args[2]
        image = a4_statement()
    else:
        image = small_statement()
    with open(out, "wb") as f:
        f.write(struct.pack("<II", image.width, image.height))
        f.write(image.tobytes())
    if png:
        image.save(png)


if __name__ == "__main__":
    main()
