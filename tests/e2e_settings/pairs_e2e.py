#!/usr/bin/python3
"""Applying a profile pair on a virtual X display, as a new user does it.

    pairs_e2e.py BRISNEL MONTHLY_PDF OUTPUT_DIR

monthly.pdf is opened, its work saved and its analysis looked at in
明細・列対応 (no profile line yet). Ctrl+Comma opens 設定管理 with the pair
chooser; 現在の明細から作成 makes a reading profile (Acme / Bill) and
経理用から作成 an output profile (Books / Import) whose first column is
turned to 取引先別固定値. Both are chosen in the selectors, a partner value
is typed and 適用 closes the manager on 明細・列対応, whose profile line now
shows. sqlite3 then shows both ids and the value in the rules' "applied",
the work's revision raised and one saved pair. The screenshots stay in
OUTPUT_DIR.
"""

import json
import sys
import time

from manager_driver import (OUTPUT_NAME, OUTPUT_OWNER, READING_NAME, READING_OWNER, SAVE, catalogue, editor_open,
                            name_profile)
from x11_driver import ACCENT, Brisnel, fail, fresh_screens, matches, query, wait_for

# Places of the fixed layout in a window of 1320 by 840, with a document
# whose work is saved.
DETAIL_BUTTON = (455, 52)      # 明細・列対応 in the tool bar, lit while shown
BACK_TO_PAGE = (53, 102)       # 原稿へ戻る in the detail view
CLOSE_STATUS = (39, 22)        # 閉じる on the manager's status line
APPLY = (601, 68)              # 適用, right of the two selectors
APPLY_FILL = (600, 60)         # inside it, clear of its text
READ_BOX = (160, 68)           # the reading selector
WRITE_BOX = (440, 68)          # the output selector
THIRD_ENTRY = 134              # the first profile, after the two fixed entries
# A saved profile is chosen at once: its entry is the lit one of an open list (right of its text).
READ_OPEN = (200, THIRD_ENTRY)
WRITE_OPEN = (484, THIRD_ENTRY)
VALUE_FIELD = (298, 121)       # the field of the one per-partner column
TABS_ROW = 131                 # the tabs and create buttons, without a value row
FROM_DETAIL = (504, TABS_ROW)  # 現在の明細から作成 on the reading tab
OUTPUT_TAB = (245, TABS_ROW)   # システム別の出力設定
ACCOUNTING = (628, TABS_ROW)   # 経理用から作成 on the output tab
KIND_BOX = (264, 150)          # the first output column's kind
KIND_OPEN = (230, 181)         # the chosen kind's fill in its open list
PARTNER_KIND = (265, 216)      # 取引先別固定値, the list's third entry
# The detail view's profile line sits under the row of 原稿へ戻る: the first
# line of accent text there is it, else the heading 検出した様式.
LINE_BAND = (0, 110, 340, 160)
READ_PART = range(8, 50)       # "読込" at the line's start
WRITE_PART = range(175, 215)   # the output half, "出力　Books / …", past its middle


def lit(point):
    return lambda image: matches(image.getpixel(point), ACCENT, 8)


def first_accent_line(image):
    """The x positions of accent ink in the first line of accent text of LINE_BAND."""
    left, top, right, bottom = LINE_BAND
    data = image.load()
    xs, inked = set(), False
    for y in range(top, bottom):
        row = {x for x in range(left, right) if matches(data[x, y], ACCENT, 30)}
        if row:
            xs |= row
            inked = True
        elif inked:
            break
    return xs


def profile_line_shown(image):
    xs = first_accent_line(image)
    return any(x in xs for x in READ_PART) and any(x in xs for x in WRITE_PART)


def saved_at(app, revision):
    return lambda: (catalogue(app) or (0,))[0] == revision


def make_reading(app):
    app.click_until(*FROM_DETAIL, "the reading editor", editor_open(0, rows=8))
    name_profile(app, READING_OWNER, READING_NAME, "Acme", "Bill")
    app.shot("pairs-reading-editor.png")
    app.click(*SAVE)
    wait_for("the reading profile stored", saved_at(app, 1))
    app.click_until(*CLOSE_STATUS, "the page without its status line", lit(APPLY_FILL))


def make_output(app):
    app.click(*OUTPUT_TAB)
    app.click_until(*ACCOUNTING, "the output editor", editor_open(0, rows=6))
    app.click_until(*KIND_BOX, "the kinds", lit(KIND_OPEN))
    app.click(*PARTNER_KIND)
    name_profile(app, OUTPUT_OWNER, OUTPUT_NAME, "Books", "Import")
    app.shot("pairs-output-editor.png")
    app.click(*SAVE)
    wait_for("the output profile stored", saved_at(app, 2))
    app.click_until(*CLOSE_STATUS, "the page without its status line", lit(APPLY_FILL))


def choose(app, box, opened, entry_x):
    app.click_until(*box, "the list", lit(opened))
    app.click(entry_x, THIRD_ENTRY)
    time.sleep(0.5)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    exe, monthly, out_dir = sys.argv[1:]
    fresh_screens(out_dir)
    app = Brisnel(exe, out_dir)
    try:
        app.start(monthly)
        wait_for("the first page saved", lambda: query(app.db, "SELECT id FROM work"))
        revision = int(query(app.db, "SELECT revision FROM work")[0][0])
        # Both pages read, so that the analysis can be made a profile.
        app.click_until(*DETAIL_BUTTON, "the detail view", lit(DETAIL_BUTTON))
        wait_for("both pages read", lambda: query(app.db, "SELECT count(*) FROM results") == [["2"]])
        before = app.wait_screen("the detail view settled", lit(DETAIL_BUTTON))
        app.shot("pairs-before.png")
        if profile_line_shown(before):
            fail("a profile line before any profile was applied")
        app.click_until(*BACK_TO_PAGE, "the page view", lambda im: not lit(DETAIL_BUTTON)(im))

        app.key("ctrl+comma")
        app.wait_screen("the pair chooser", lit(APPLY_FILL))
        make_reading(app)
        make_output(app)
        _, stored = catalogue(app)
        reading, output = stored["profiles"]
        print("made: %s / %s, %s / %s, first column %s" % (reading["owner"], reading["name"], output["owner"],
                                                          output["name"], output["body"]["write"]["columns"][0]))
        if output["body"]["write"]["columns"][0]["source"] != "partner":
            fail("the first output column is not per partner: %r" % output["body"]["write"]["columns"][0])

        choose(app, READ_BOX, READ_OPEN, READ_BOX[0] - 60)
        choose(app, WRITE_BOX, WRITE_OPEN, WRITE_BOX[0] - 40)
        app.click(*VALUE_FIELD)
        app.type("P-001")
        time.sleep(0.3)
        app.shot("pairs-chosen.png")
        app.click(*APPLY)
        wait_for("the rules applied", lambda: query(app.db, "SELECT data FROM rules"))
        after_image = app.wait_screen("the detail view with its profile line",
                                      lambda im: lit(DETAIL_BUTTON)(im) and profile_line_shown(im))
        after_image.save(app.out_dir + "/pairs-applied.png")

        rules = json.loads(query(app.db, "SELECT data FROM rules")[0][0])
        applied = rules["applied"]
        got = (applied["read"]["id"], applied["write"]["id"], applied["values"])
        print("applied: %s %s %s" % got)
        if got != (reading["id"], output["id"], {"取引先コード": "P-001"}):
            fail("applied %r" % (got,))
        after = int(query(app.db, "SELECT revision FROM work")[0][0])
        if after <= revision:
            fail("work revision %d after %d" % (after, revision))
        stored_revision, stored = catalogue(app)
        print("work revision %d -> %d, catalogue revision %d, pairs %s" % (revision, after, stored_revision,
                                                                          stored["pairs"]))
        if stored_revision != 3 or stored["pairs"] != [{"read": reading["id"], "write": output["id"],
                                                         "values": {"取引先コード": "P-001"}}]:
            fail("catalogue %r" % ((stored_revision, stored),))
    finally:
        app.stop()
        app.remove_home()


if __name__ == "__main__":
    main()
