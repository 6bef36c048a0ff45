#!/usr/bin/python3
"""The screens of brisnel as a new user meets them, photographed and checked.

    screens_e2e.py BRISNEL SAMPLES_DIR PDF_FIXTURES_DIR OUTPUT_DIR

Home with no file; side by side with the monthly sample open; table-centred
after Ctrl+2; the batch check with three documents (the two samples and a
fixture) after Ctrl+3; help after F1; about from the help menu; the
sample dialog of the settings manager with a sample CSV named on the
command line. Each
screenshot must be a drawn window (many distinct colours) holding the
accent colour (0, 121, 111). The screenshots stay in OUTPUT_DIR.

The window is 1320x840 with a fixed layout; the points probed and clicked
are those of that layout.
"""

import os
import sys

from x11_driver import ACCENT, Brisnel, distinct_colours, fail, fresh_screens, has_colour, matches, query, wait_for

HOME_OPEN_BUTTON = (496, 500)   # "原稿を開く" on the home card, accent-filled
PREVIEW_PROBE = (30, 200)       # white once the page picture shows in the side panel
TOOL_TABLE = (1134, 50)         # "表中心" in the toolbar, accent-filled while selected
TOOL_BATCH = (1218, 50)         # "一括確認"
STATUS_PROBE = (40, 832)        # the status bar, dimmed behind a modal window
MENU_HELP = (389, 20)           # "ヘルプ" in the menu bar
MENU_ABOUT = (440, 94)          # its second entry, "brisnel について"
SAMPLE_EDIT_BUTTON = (268, 30)  # "列対応を編集" in the sample dialog, accent-filled
SAMPLE_PROPOSALS = (350, 150, 515, 370)  # the proposed common items of the sample's columns
MIN_COLOURS = 300
SAMPLE_CSV = "取引先コード,計上月,伝票番号,支払額,備考,メモ,メモ\r\n1001,2024-04,A-1,12000,,x,y\r\n"


def check(image, name):
    colours = distinct_colours(image)
    if colours < MIN_COLOURS:
        fail("%s: only %d distinct colours; the window looks blank" % (name, colours))
    if not has_colour(image, ACCENT):
        fail("%s: the accent colour (0, 121, 111) does not appear" % name)
    print("%s: %d colours" % (name, colours))


def selected(point):
    return lambda im: matches(im.getpixel(point), ACCENT, 4)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    exe, samples, fixtures, out_dir = sys.argv[1:]
    fresh_screens(out_dir)
    monthly = os.path.join(samples, "monthly.pdf")
    music = os.path.join(samples, "music.pdf")
    fixture = os.path.join(fixtures, "text.pdf")

    app = Brisnel(exe, out_dir)
    try:
        # Home: nothing open yet.
        app.start()
        check(app.wait_screen("the home card", selected(HOME_OPEN_BUTTON)), "home")
        app.shot("home.png")
        app.stop()

        # Side by side, then table-centred.
        app.start(monthly)
        wait_for("the first page saved", lambda: query(app.db, "SELECT id FROM work"))
        image = app.wait_screen("the page preview", lambda im: im.getpixel(PREVIEW_PROBE) == (255, 255, 255))
        check(image, "side-by-side")
        app.shot("side-by-side.png")
        app.key("ctrl+2")
        image = app.wait_screen("the table-centred view", lambda im: selected(TOOL_TABLE)(im) and
                                im.getpixel(PREVIEW_PROBE) != (255, 255, 255))
        check(image, "table")
        app.shot("table.png")
        app.stop()

        # The batch check of three documents, each with its first page read.
        app.start(monthly, music, fixture)
        wait_for("three first pages read",
                 lambda: query(app.db, "SELECT count(DISTINCT source) FROM results")[0][0] == "3" or None, 60)
        app.key("ctrl+3")
        image = app.wait_screen("the batch check", selected(TOOL_BATCH))
        check(image, "batch")
        app.shot("batch.png")

        # Help, then about from the help menu.
        before = image.getpixel(STATUS_PROBE)
        app.key("F1")
        image = app.wait_screen("the help window", lambda im: sum(im.getpixel(STATUS_PROBE)) < sum(before) - 90)
        check(image, "help")
        app.shot("help.png")
        app.key("Escape")
        closed = app.wait_screen("the help window to close", lambda im: im.getpixel(STATUS_PROBE) == before)
        app.click(*MENU_HELP)
        entry = (MENU_ABOUT[0] - 70, MENU_ABOUT[1] - 10, MENU_ABOUT[0] + 40, MENU_ABOUT[1] + 10)
        app.wait_screen("the help menu", lambda im: im.crop(entry).tobytes() != closed.crop(entry).tobytes())
        app.shot("help-menu.png")
        app.click(*MENU_ABOUT)
        image = app.wait_screen("the about window", lambda im: sum(im.getpixel(STATUS_PROBE)) < sum(before) - 90)
        check(image, "about")
        app.shot("about.png")
        app.stop()

        # A sample CSV opens the settings manager on the sample dialog, its
        # columns with their proposed common items.
        sample = os.path.join(out_dir, "sample.csv")
        with open(sample, "w", encoding="utf-8", newline="") as f:
            f.write(SAMPLE_CSV)
        app.start(sample)
        image = app.wait_screen("the sample dialog", lambda im: selected(SAMPLE_EDIT_BUTTON)(im) and
                                has_colour(im, ACCENT, SAMPLE_PROPOSALS, 40))
        check(image, "sample")
        app.shot("sample.png")
    finally:
        app.stop()
        app.remove_home()


if __name__ == "__main__":
    main()
