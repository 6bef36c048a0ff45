#!/usr/bin/python3
"""Renders an A4 statement page at 300 dpi (2480 x 3508) twice: as a
brisnel-ocr request (8-byte little-endian header, width and height, then the
grey pixels) and as PNG for the tesseract command.

usage: render_page.py REQUEST PNG
"""
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"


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
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    image = a4_statement()
    with open(sys.argv[1], "wb") as f:
        f.write(struct.pack("<II", image.width, image.height))
        f.write(image.tobytes())
    image.save(sys.argv[2])


if __name__ == "__main__":
    main()
