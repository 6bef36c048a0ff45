#!/usr/bin/python3
"""The settings manager on a virtual X display, photographed and checked.

    settings_e2e.py BRISNEL OUTPUT_DIR

Ctrl+Comma on an empty store opens 設定管理 with the empty reading tab's box
across the page; 戻る returns to the home card. A catalogue of two reading
profiles put into the store with sqlite3 shows two cards instead of the
box. The screenshots stay in OUTPUT_DIR.
"""

import json
import subprocess
import sys

from x11_driver import ACCENT, Brisnel, fail, fresh_screens, matches

PLAIN_FILL = (237, 245, 245)   # the box and the cards
BORDER = (214, 224, 224)       # a plain button's outline
HOME_OPEN_BUTTON = (496, 500)  # "原稿を開く" on the home card, accent-filled
HEADER_BAND = range(8, 44)     # the heading row: 設定管理, 戻る, ファイルから取込
PAGE_BAND = range(60, 600)     # below the tabs


def bands(image):
    """The runs of rows below the tabs whose both ends are plain fill: boxes
    across the window, whatever text they hold between."""
    width = image.size[0]
    edges = [10, 12, 14, width - 20, width - 16, width - 12]
    runs, start = [], None
    for y in PAGE_BAND:
        if all(image.getpixel((x, y)) == PLAIN_FILL for x in edges):
            start = y if start is None else start
        elif start is not None:
            runs.append((start, y))
            start = None
    return runs


def back_button(image):
    """The middle of the first plain button of the heading row (戻る), found
    by the left edge of its outline: a tall run of the border colour."""
    for x in range(image.size[0]):
        edge = [y for y in HEADER_BAND if matches(image.getpixel((x, y)), BORDER, 24)]
        if len(edge) >= 22:
            return (x + 14, (edge[0] + edge[-1]) // 2)
    fail("no 戻る button in the heading row")


def profile(n):
    return {"id": "%032x" % (n + 1), "version": n + 2, "owner": "取引先%d" % n, "name": "請求書", "enabled": True,
            "body": {"read": [{"headers": ["品番", "金額"], "positions": [], "role": "Detail", "label": "明細",
                               "fields": ["明細コード", "金額"]}]}}


def home(im):
    return matches(im.getpixel(HOME_OPEN_BUTTON), ACCENT, 4)


def visit(app, what, boxes, name):
    """From the home card, Ctrl+Comma until the page shows `boxes` filled
    boxes across it, photographed as `name`, then 戻る back home."""
    app.start()
    app.wait_screen("the home card", home)
    app.key("ctrl+comma")
    image = app.wait_screen(what, lambda im: len(bands(im)) == boxes)
    app.shot(name)
    print("%s: rows %s" % (what, bands(image)))
    app.click(*back_button(image))
    app.wait_screen("the home card again", home)
    app.stop()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    exe, out_dir = sys.argv[1:]
    fresh_screens(out_dir)
    app = Brisnel(exe, out_dir)
    try:
        visit(app, "the empty tab's box", 1, "settings-empty.png")
        catalogue = json.dumps({"schema": 1, "profiles": [profile(0), profile(1)], "pairs": []},
                               ensure_ascii=False, separators=(",", ":"))
        subprocess.run(["sqlite3", app.db, "INSERT INTO profile_catalog VALUES(1, 1, '%s')" % catalogue],
                       check=True)
        visit(app, "two cards", 2, "settings-cards.png")
    finally:
        app.stop()
        app.remove_home()


if __name__ == "__main__":
    main()
