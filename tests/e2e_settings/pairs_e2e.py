#!/usr/bin/python3
"""Applying a profile pair on a virtual X display.

    pairs_e2e.py BRISNEL MONTHLY_PDF OUTPUT_DIR

monthly.pdf is opened and its first page saved; a reading and an output
profile (with one per-partner column) are put into the catalogue with
sqlite3; Ctrl+Comma opens 設定管理 with the pair chooser, both profiles are
chosen, a partner value is typed and 適用 closes the manager on 明細・列対応.
sqlite3 then shows both ids in the rules' "applied", the value, the work's
revision raised and one saved pair. The screenshots stay in OUTPUT_DIR.
"""

import json
import sys
import time

from x11_driver import ACCENT, Brisnel, fail, fresh_screens, matches, query, run, wait_for

READ_ID = "0123456789abcdef0123456789abcde1"
WRITE_ID = "0123456789abcdef0123456789abcde2"
READING = {"id": READ_ID, "version": 1, "owner": "Acme", "name": "請求書", "enabled": True,
           "body": {"read": [{"headers": ["品番", "金額"], "positions": [], "role": "Detail",
                              "label": "明細", "fields": ["明細コード", "金額"]}]}}
OUTPUT = {"id": WRITE_ID, "version": 1, "owner": "会計", "name": "取込", "enabled": True,
          "body": {"write": {"file": {"kind": "tsv", "encoding": "utf8"},
                             "columns": [{"title": "取引先コード", "source": "partner", "required": False},
                                         {"title": "金額", "source": {"field": "金額"}, "required": True}],
                             "header": True, "crlf": False}}}

# Places of the fixed layout in a window of 1320 by 840, with a document
# whose work is saved.
APPLY = (601, 68)              # 適用, right of the two selectors
APPLY_FILL = (600, 60)         # inside it, clear of its text
READ_BOX = (160, 68)           # the reading selector
WRITE_BOX = (440, 68)          # the output selector
READ_OPEN = (58, 92)           # the chosen entry's fill in the reading list
WRITE_OPEN = (342, 92)         # and in the output list
THIRD_ENTRY = 134              # the first profile, after the two fixed entries
VALUE_FIELD = (298, 121)       # the field of the one per-partner column
DETAIL_BUTTON = (455, 52)      # 明細・列対応 in the tool bar, lit while shown


def lit(point):
    return lambda image: matches(image.getpixel(point), ACCENT, 8)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    exe, monthly, out_dir = sys.argv[1:]
    fresh_screens(out_dir)
    app = Brisnel(exe, out_dir)
    try:
        app.start(monthly)
        wait_for("the first page saved", lambda: query(app.db, "SELECT id FROM work"))
        catalogue = json.dumps({"schema": 1, "profiles": [READING, OUTPUT], "pairs": []},
                               ensure_ascii=False, separators=(",", ":"))
        run("sqlite3", app.db, "INSERT INTO profile_catalog VALUES(1, 1, '%s')" % catalogue.replace("'", "''"))
        revision = int(query(app.db, "SELECT revision FROM work")[0][0])

        app.key("ctrl+comma")
        app.wait_screen("the pair chooser", lit(APPLY_FILL))
        app.click_until(*READ_BOX, "the reading list", lit(READ_OPEN))
        app.click(READ_BOX[0] - 60, THIRD_ENTRY)
        time.sleep(0.5)
        app.click_until(*WRITE_BOX, "the output list", lit(WRITE_OPEN))
        app.click(WRITE_BOX[0] - 40, THIRD_ENTRY)
        time.sleep(0.5)
        app.click(*VALUE_FIELD)
        app.type("P-001")
        time.sleep(0.3)
        app.shot("pairs-chosen.png")
        app.click(*APPLY)
        wait_for("the rules applied", lambda: query(app.db, "SELECT data FROM rules"))
        app.wait_screen("the detail view", lit(DETAIL_BUTTON))
        app.shot("pairs-applied.png")

        rules = json.loads(query(app.db, "SELECT data FROM rules")[0][0])
        applied = rules["applied"]
        got = (applied["read"]["id"], applied["write"]["id"], applied["values"])
        print("applied: %s %s %s" % got)
        if got != (READ_ID, WRITE_ID, {"取引先コード": "P-001"}):
            fail("applied %r" % (got,))
        after = int(query(app.db, "SELECT revision FROM work")[0][0])
        if after <= revision:
            fail("work revision %d after %d" % (after, revision))
        stored = query(app.db, "SELECT revision, data FROM profile_catalog")
        pairs = json.loads(stored[0][1])["pairs"]
        print("work revision %d -> %d, catalogue revision %s, pairs %s" % (revision, after, stored[0][0], pairs))
        if stored[0][0] != "2" or pairs != [{"read": READ_ID, "write": WRITE_ID, "values": {"取引先コード": "P-001"}}]:
            fail("catalogue %r" % stored)
    finally:
        app.stop()
        app.remove_home()


if __name__ == "__main__":
    main()
