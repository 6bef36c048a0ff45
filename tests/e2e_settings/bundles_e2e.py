#!/usr/bin/python3
"""Profiles made, applied, written to a bundle file and taken in on a fresh
store, on a virtual X display.

    bundles_e2e.py BRISNEL MONTHLY_PDF OUTPUT_DIR

monthly.pdf is opened and 明細・列対応 shown until both pages are read. In
設定管理 a reading profile is made with 現在の明細から作成 and an output
profile with 経理用から作成, each given an owner and a name and saved;
適用 closes the manager on the detail view, which names both, and sqlite3
shows both ids in the rules' "applied" and the work's revision raised.
すべて書き出す and 保存先を選ぶ write the catalogue to a name typed into
GTK's save dialog, which gains ".brisnel.json"; the same name once more is
refused, the file unchanged and no temporary file beside it. brisnel started
on that file with a fresh store shows 取り込む内容の確認 with both profiles
"新規追加"; 取り込みを確定 puts a card on each tab, and sqlite3 shows both
ids in the new catalogue. The screenshots stay in OUTPUT_DIR.
"""

import json
import os
import shutil
import sys
import tempfile

from x11_driver import ACCENT, Brisnel, answer_save_dialog, fail, fresh_screens, has_colour, matches, query, wait_for
from manager_driver import catalogue
from settings_e2e import bands

# Places of the fixed layout in a window of 1320 by 840.
TOOL_DETAIL = (455, 60)          # 明細・列対応 in the tool bar
TOOL_DETAIL_FILL = (508, 50)     # inside it, accent-filled while the view is on
APPLIED_LINE = (230, 122, 400, 136)  # the output profile in the detail view's line of applied ones
STATUS_LINE = 35                 # how far the status line moves what follows
EXPORT_ALL = (350, 23)           # すべて書き出す in the heading row
OUTPUT_TAB = (245, 131)          # システム別の出力設定
OUTPUT_TAB_FILL = (172, 122)     # inside it, clear of its text, lit while chosen
FROM_DETAIL = (503, 131)         # 現在の明細から作成 on the reading tab
FROM_ACCOUNTING = (627, 131)     # 経理用から作成 on the output tab
APPLY = (601, 68)                # 適用, right of the two selectors
APPLY_FILL = (600, 60)           # inside it, clear of its text
EDITOR_SAVE = (255, 23)          # 設定を保存 in the editor's top bar
EDITOR_SAVE_FILL = (213, 33)     # inside it, clear of its text
OWNER = (157, 57)                # the owner's field of the reading editor
NAME = (415, 57)                 # and its name's field
SYSTEM = (210, 57)               # the system's field of the output editor
OUTPUT_NAME = (495, 57)          # and its name's field
REVIEW_CONFIRM = (295, 23)       # 保存先を選ぶ or 取り込みを確定
REVIEW_CONFIRM_FILL = (250, 14)  # inside it, clear of its text
STATUS_TEXT = (75, 4, 1320, 30)  # the status line's sentence
NEW_WIDTH = range(40, 80)        # how wide "新規追加" is drawn, not "登録済み・変更なし"
NO_CHOOSER = -63                 # how far up the tabs stand without a document's pair chooser
CARD_BUTTON_X = 432              # inside a card's first button (選択), white; plain fill in the empty box


def below(point, offset):
    return (point[0], point[1] + offset)


def lit(point):
    return lambda image: matches(image.getpixel(point), ACCENT, 8)


def editor_open(offset):
    return lit(below(EDITOR_SAVE_FILL, offset))


def accent_lines(image, top):
    """The runs of rows from `top` down holding accent text, each as
    (first row, last row, rightmost accent column)."""
    width, height = image.size
    data = image.load()
    lines, start, right = [], None, 0
    for y in range(top, height):
        xs = [x for x in range(0, width // 2) if matches(data[x, y], ACCENT, 40)]
        if xs:
            start = y if start is None else start
            right = max(right, xs[-1])
        elif start is not None:
            lines.append((start, y - 1, right))
            start, right = None, 0
    return lines


def profile_made(app, button, fields, texts, shot):
    """Opens the editor by `button`, types `texts` into `fields` and saves;
    the stored catalogue. After the first save the status line stays and
    moves the page down."""
    revision = (catalogue(app) or (0, None))[0]
    offset = STATUS_LINE if revision else 0
    app.click_until(*below(button, offset), "the editor", editor_open(offset))
    for field, text in zip(fields, texts):
        app.click(*below(field, offset))
        app.type(text)
    app.shot(shot)
    app.click(*below(EDITOR_SAVE, offset))
    wait_for("revision %d in the store" % (revision + 1),
             lambda: (catalogue(app) or (0, None))[0] == revision + 1)
    app.wait_screen("the editor closed", lambda im: not editor_open(offset)(im))
    return catalogue(app)[1]


def exported(app, path, offset, shot):
    """すべて書き出す, then 保存先を選ぶ answered with `path`; `offset` is
    how far a status line moves the page."""
    app.click_until(*below(EXPORT_ALL, offset), "the export review", lit(below(REVIEW_CONFIRM_FILL, offset)))
    app.shot(shot)
    app.click(*below(REVIEW_CONFIRM, offset))
    answer_save_dialog(app, path)


def applied(app):
    """The rules' "applied" as stored; {} before any rules are."""
    rows = query(app.db, "SELECT data FROM rules")
    return json.loads(rows[0][0]).get("applied", {}) if rows else {}


def applied_line(image):
    """Whether the detail view shows the line of applied profiles: accent
    text where the view without them has none."""
    return has_colour(image, ACCENT, APPLIED_LINE, 40)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    exe, monthly, out_dir = sys.argv[1:]
    fresh_screens(out_dir)
    exports = tempfile.mkdtemp(prefix="brisnel-bundles-")
    app = Brisnel(exe, out_dir)
    other = Brisnel(exe, out_dir)
    try:
        ids = made_and_applied(app, monthly)
        path = written(app, exports, ids)
        taken_in(other, path, ids)
    finally:
        app.stop()
        other.stop()
        app.remove_home()
        other.remove_home()
        shutil.rmtree(exports, ignore_errors=True)


def made_and_applied(app, monthly):
    app.start(monthly)
    wait_for("the first page saved", lambda: query(app.db, "SELECT id FROM work"))
    app.click_until(*TOOL_DETAIL, "the detail view", lit(TOOL_DETAIL_FILL))
    wait_for("both pages read", lambda: len(query(app.db, "SELECT page FROM results")) == 2, 60)
    app.shot("01-detail.png")

    app.key("ctrl+comma")
    app.wait_screen("the pair chooser", lit(APPLY_FILL))
    profile_made(app, FROM_DETAIL, (OWNER, NAME), ("Acme", "Monthly"), "02-reading-editor.png")
    app.click_until(*below(OUTPUT_TAB, STATUS_LINE), "the output tab", lit(below(OUTPUT_TAB_FILL, STATUS_LINE)))
    stored = profile_made(app, FROM_ACCOUNTING, (SYSTEM, OUTPUT_NAME), ("Kaikei", "Torikomi"),
                          "03-output-editor.png")
    read, write = stored["profiles"]
    if "read" not in read["body"] or "write" not in write["body"]:
        fail("stored %r" % stored)
    if read["body"]["read"][0]["headers"][:3] != ["日付", "伝票番号", "品番"]:
        fail("the reading profile is not the statement's: %r" % read["body"])
    app.shot("04-both-saved.png")

    revision = int(query(app.db, "SELECT revision FROM work")[0][0])
    app.click_until(*below(APPLY, STATUS_LINE), "the detail view", lit(TOOL_DETAIL_FILL))
    wait_for("the rules applied", lambda: applied(app).get("read"))
    app.wait_screen("the detail view naming both", lambda im: lit(TOOL_DETAIL_FILL)(im) and applied_line(im))
    app.shot("05-applied.png")
    got = (applied(app)["read"]["id"], applied(app)["write"]["id"])
    after = int(query(app.db, "SELECT revision FROM work")[0][0])
    print("applied %s %s; work revision %d -> %d" % (got + (revision, after)))
    if got != (read["id"], write["id"]):
        fail("applied %r, stored %r" % (got, (read["id"], write["id"])))
    if after <= revision:
        fail("work revision %d after %d" % (after, revision))
    return got


def folder(path):
    return sorted(os.listdir(os.path.dirname(path)))


def written(app, exports, ids):
    """The catalogue written through GTK's save dialog to a typed name, then
    refused under the same name; the path written and what it holds."""
    app.key("ctrl+comma")
    app.wait_screen("the manager again", lit(APPLY_FILL))
    typed = os.path.join(exports, "monthly-settings")
    path = typed + ".brisnel.json"
    exported(app, typed, 0, "06-export-review.png")
    wait_for("the bundle file", lambda: os.path.exists(path))
    app.wait_screen("the review closed", lambda im: not lit(below(REVIEW_CONFIRM_FILL, STATUS_LINE))(im))
    app.shot("07-exported.png")
    if folder(path) != ["monthly-settings.brisnel.json"]:
        fail("files beside the bundle: %r" % folder(path))
    first = open(path, "rb").read()
    written_bundle = json.loads(first)
    print("written: %d profiles, %d pairs" % (len(written_bundle["profiles"]), len(written_bundle["pairs"])))
    if tuple(p["id"] for p in written_bundle["profiles"]) != ids:
        fail("the file holds %r, not the two profiles applied" % written_bundle["profiles"])

    # The same name again: refused, the review left open, nothing changed.
    before = app.shot()
    exported(app, typed, STATUS_LINE, "08-export-again.png")
    refused = app.wait_screen("the refusal", lambda im: im.crop(STATUS_TEXT).tobytes() !=
                              before.crop(STATUS_TEXT).tobytes())
    app.shot("09-export-refused.png")
    if not lit(below(REVIEW_CONFIRM_FILL, STATUS_LINE))(refused):
        fail("the export review closed although the file was not written")
    if open(path, "rb").read() != first:
        fail("the existing bundle file was changed")
    if folder(path) != ["monthly-settings.brisnel.json"]:
        fail("files beside the bundle after the refusal: %r" % folder(path))
    return path, written_bundle


def one_card(image):
    """Whether the page shows one card, not the empty tab's box."""
    found = bands(image)
    return len(found) == 1 and image.getpixel((CARD_BUTTON_X, found[0][0] + 12)) == (255, 255, 255)


def taken_in(app, bundle_file, ids):
    """A fresh store given the file: every profile new, the import confirmed."""
    path, bundle = bundle_file
    app.start(path)
    image = app.wait_screen("the import review", lit(REVIEW_CONFIRM_FILL))
    app.shot("10-import-review.png")
    lines = accent_lines(image, 45)
    print("accent lines of the import review: %r" % lines)
    if len(lines) != len(bundle["profiles"]) or any(right not in NEW_WIDTH for _, _, right in lines):
        fail("the import review shows %r, not %d rows of 新規追加" % (lines, len(bundle["profiles"])))
    if query(app.db, "SELECT revision FROM profile_catalog"):
        fail("the fresh store holds a catalogue before the import")
    app.click_until(*REVIEW_CONFIRM, "the review closed", lambda im: not lit(REVIEW_CONFIRM_FILL)(im))
    stored = wait_for("the catalogue in the fresh store", lambda: catalogue(app))
    found = tuple(p["id"] for p in stored[1]["profiles"])
    print("new catalogue: revision %d, ids %s, pairs %s" % (stored[0], found, stored[1]["pairs"]))
    if found != ids or stored[1]["pairs"] != bundle["pairs"]:
        fail("the new catalogue holds %r, the file %r" % (stored[1], bundle))
    app.wait_screen("a reading card", one_card)
    app.shot("11-imported-reading.png")
    offset = STATUS_LINE + NO_CHOOSER
    app.click_until(*below(OUTPUT_TAB, offset), "the output tab", lit(below(OUTPUT_TAB_FILL, offset)))
    app.wait_screen("an output card", one_card)
    app.shot("12-imported-output.png")


if __name__ == "__main__":
    main()
