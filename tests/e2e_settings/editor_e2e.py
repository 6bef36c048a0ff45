#!/usr/bin/python3
"""The profile editor on a virtual X display, as a new user meets it.

    editor_e2e.py BRISNEL OUTPUT_DIR

Ctrl+Comma opens 設定管理 on an empty store; 新規作成 opens 読込設定の編集,
an owner and a name are typed and 設定を保存 puts the card on the page,
with the catalogue at revision 1 in the store. 編集 opens it again, the
second column is dragged by its handle above the first, and 設定を保存
stores revision 2 with the profile's second edition and the new order.
The screenshots stay in OUTPUT_DIR.
"""

import json
import sys
import time

from x11_driver import ACCENT, Brisnel, fail, fresh_screens, matches, query, run, wait_for

HANDLE = (214, 224, 224)         # a row's handle at rest
HOME_OPEN_BUTTON = (496, 500)    # "原稿を開く" on the home card
# Places of the fixed layout in a window of 1320 by 840.
CREATE = (381, 68)               # 新規作成 on the reading tab
SAVE = (255, 23)                 # 設定を保存 in the editor's top bar
SAVE_FILL = (213, 33)            # inside that button, clear of its text
OWNER = (157, 57)                # the owner's field
NAME = (415, 57)                 # the name's field
STATUS_LINE = 35                 # how far the status line moves what follows
CARD = (12, 168)                 # the first card's edge, below the status line
EDIT = (523, 168)                # 編集 on that card
CHOSEN_FILL = (222, 243, 238)    # the card of the profile chosen in the pair
HANDLE_X = 22                    # inside the handles, left of their dots


def handles(image):
    """The vertical middles of the row handles, top to bottom."""
    runs, start = [], None
    for y in range(100, image.size[1]):
        if matches(image.getpixel((HANDLE_X, y)), HANDLE, 6):
            start = y if start is None else start
        elif start is not None:
            if y - start >= 20:
                runs.append((start + y) // 2)
            start = None
    return runs


def below(point, offset):
    return (point[0], point[1] + offset)


def editor_open(offset):
    """Whether the editor shows with its top bar `offset` lower."""
    return lambda image: (matches(image.getpixel(below(SAVE_FILL, offset)), ACCENT, 8)
                          and len(handles(image)) == 2)


def catalogue(app):
    rows = query(app.db, "SELECT revision, data FROM profile_catalog")
    return (int(rows[0][0]), json.loads(rows[0][1])) if rows else None


def drag(app, start, end):
    """A hand's drag: pressed, moved in steps, held, let go."""
    app.alive()
    run("xdotool", "mousemove", "--window", app.wid, str(start[0]), str(start[1]))
    time.sleep(0.15)
    run("xdotool", "mousedown", "1")
    time.sleep(0.15)
    for k in range(1, 11):
        x = start[0] + (end[0] - start[0]) * k // 10
        y = start[1] + (end[1] - start[1]) * k // 10
        run("xdotool", "mousemove", "--window", app.wid, str(x), str(y))
        time.sleep(0.05)
    time.sleep(0.3)
    app.shot("editor-dragging.png")
    run("xdotool", "mouseup", "1")
    time.sleep(0.2)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    exe, out_dir = sys.argv[1:]
    fresh_screens(out_dir)
    app = Brisnel(exe, out_dir)
    try:
        app.start()
        app.wait_screen("the home card", lambda im: matches(im.getpixel(HOME_OPEN_BUTTON), ACCENT, 4))
        app.key("ctrl+comma")
        app.wait_screen("the settings manager", lambda im: matches(im.getpixel(CREATE), (255, 255, 255), 4))
        app.click_until(*CREATE, "the editor", editor_open(0))
        app.click(*OWNER)
        app.type("Owner")
        app.click(*NAME)
        app.type("Name")
        app.shot("editor-new.png")
        app.click(*SAVE)
        wait_for("revision 1 in the store", lambda: catalogue(app) and catalogue(app)[0] == 1)
        _, stored = catalogue(app)
        profile = stored["profiles"][0]
        if (profile["owner"], profile["name"], profile["version"]) != ("Owner", "Name", 1):
            fail("stored %r" % profile)
        app.wait_screen("the card", lambda im: matches(im.getpixel(CARD), CHOSEN_FILL, 4))
        app.shot("editor-saved-card.png")

        # The status line stays, and the editor opens below it.
        app.click_until(*EDIT, "the editor again", editor_open(STATUS_LINE))
        image = app.shot("editor-edit.png")
        first, second = handles(image)
        drag(app, (HANDLE_X + 10, second), (HANDLE_X + 10, first - 10))
        app.shot("editor-dragged.png")
        app.click(*below(SAVE, STATUS_LINE))
        wait_for("revision 2 in the store", lambda: catalogue(app) and catalogue(app)[0] == 2)
        _, stored = catalogue(app)
        profile = stored["profiles"][0]
        headers = profile["body"]["read"][0]["headers"]
        fields = profile["body"]["read"][0]["fields"]
        print("stored: version %d, headers %s, fields %s" % (profile["version"], headers, fields))
        if profile["version"] != 2 or headers != ["金額", "品番"] or fields != ["金額", "明細コード"]:
            fail("stored %r" % profile)
        app.wait_screen("the card again", lambda im: matches(im.getpixel(CARD), CHOSEN_FILL, 4))
        app.shot("editor-saved-again.png")
    finally:
        app.stop()
        app.remove_home()


if __name__ == "__main__":
    main()
