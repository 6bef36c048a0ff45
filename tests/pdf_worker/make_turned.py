#!/usr/bin/python3
"""Writes turned.pdf into the folder given as the only argument: six pages
that all display the same A4 portrait page, reached in different ways: plain;
/Rotate 90, 180 and 270 over content drawn turned the other way; a crop box
offset inside a larger media box; and /Rotate 90 with an offset crop box.
A reader that measures on the displayed page finds the same rows on all six.

Runs on Debian's /usr/bin/python3 (python3-reportlab).
"""

import os
import sys

from reportlab import rl_config
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

rl_config.invariant = 1
pdfmetrics.registerFont(TTFont("IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"))

# (rotate, media size, crop box or None, matrix from the displayed page's
# user space (595 x 842, origin bottom left) into the page's user space)
PAGES = [
    (0, (595, 842), None, (1, 0, 0, 1, 0, 0)),
    (90, (842, 595), None, (0, 1, -1, 0, 842, 0)),
    (180, (595, 842), None, (-1, 0, 0, -1, 595, 842)),
    (270, (842, 595), None, (0, -1, 1, 0, 0, 595)),
    (0, (800, 1000), (100, 50, 695, 892), (1, 0, 0, 1, 100, 50)),
    (90, (1000, 800), (60, 120, 902, 715), (0, 1, -1, 0, 902, 120)),
]


def content(c):
    c.setFont("IPAGothic", 16)
    c.drawString(60, 780, "回転と切抜きの確認")
    c.setFont("IPAGothic", 10)
    y = 700
    for cells in (("品名", "数量", "金額"), ("ボールペン", "12", "¥1,440"), ("ノート A5", "30", "△4,500")):
        for x, text in zip((60, 300, 450), cells):
            c.drawString(x, y, text)
        y -= 24
    c.setFont("Helvetica", 9)
    c.drawString(380, 60, "Page foot 1/1")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    c = canvas.Canvas(os.path.join(out, "turned.pdf"), pageCompression=1)
    for rotate, media, crop, matrix in PAGES:
        # reportlab writes the media box of a quarter-turned page with its
        # sides swapped, so it is handed the size as turned.
        c.setPageSize(media if rotate % 180 == 0 else (media[1], media[0]))
        c.setPageRotation(rotate)
        if crop:
            c.setCropBox(crop)
        c.saveState()
        c.transform(*matrix)
        content(c)
        c.restoreState()
        c.showPage()
    c.save()


if __name__ == "__main__":
    main()
