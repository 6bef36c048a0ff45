#!/usr/bin/python3
"""Writes a one-page A4 PDF of amounts in a grid of COLUMNS by ROWS cells,
and beside it a text file with one line per cell: the amount, then its box
as fractions of the page (x0 y0 x1 y1, y downward) with a margin around the
printed figure.

usage: make_amounts.py PDF BOXES COLUMNS ROWS

Runs on Debian's /usr/bin/python3 (python3-reportlab).
"""
import sys

from reportlab import rl_config
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

IPA_GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
WIDTH, HEIGHT = 595, 842
SIZE = 10
AMOUNTS = ["¥12,340", "8,600", "1,386,450", "△500", "45,000", "-1,200", "(3,000)", "7,250円",
           "120", "96,000", "▲800", "2,468"]

rl_config.invariant = 1  # the same bytes on every run
pdfmetrics.registerFont(TTFont("IPAGothic", IPA_GOTHIC))


def main():
    pdf, boxes, columns, rows = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    page = canvas.Canvas(pdf, pagesize=(WIDTH, HEIGHT), pageCompression=1)
    page.setFont("IPAGothic", SIZE)
    cell_w = (WIDTH - 60) / columns
    cell_h = min(22.0, (HEIGHT - 120) / rows)
    lines = []
    for row in range(rows):
        for column in range(columns):
            text = AMOUNTS[(row * columns + column) % len(AMOUNTS)]
            x = 30 + column * cell_w + 4
            baseline = HEIGHT - 60 - (row + 1) * cell_h
            page.drawString(x, baseline, text)
            width = pdfmetrics.stringWidth(text, "IPAGothic", SIZE)
            x0, x1 = (x - 4) / WIDTH, min(x + width + 4, WIDTH) / WIDTH
            y0, y1 = (HEIGHT - baseline - SIZE - 3) / HEIGHT, (HEIGHT - baseline + 4) / HEIGHT
            lines.append(f"{text} {x0:.6f} {y0:.6f} {x1:.6f} {y1:.6f}\n")
    page.showPage()
    page.save()
    with open(boxes, "w", encoding="utf-8") as out:
        out.writelines(lines)


if __name__ == "__main__":
    main()
