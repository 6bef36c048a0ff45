#!/usr/bin/python3
"""A new user's roads through the detail view of the music statement.

    detail_e2e.py BRISNEL SAMPLE_PDF SAMPLE_JSON OUTPUT_DIR text|ocr

The text road: open the three-page statement, press 明細・列対応 and find
its 41 statement lines merged; map the No. column to 数量 and ignore
利用区分, and read both back from the store; tick 警告を確認; export the
merged table to csv through GTK's save dialog and find every line there
with the figures of the page; copy it as TSV and read the clipboard; a
"1 p." button brings the page back side by side with that row selected.

The OCR road: the same statement opened through 強制OCR and GTK's open
dialog, every page read, 分配額 given the condition 金額; "列を再OCR中"
seen on the output line and ended, the column's checks in the store, none
adopted, and the merged csv exported. Quit through the menu, a candidate
is planted on one stored check; after a restart the saved work is
continued, the candidate listed under 列のOCR候補, adopted and exported:
only its row's amount differs from the first csv, while the page's grid
keeps its own text, in the store and side by side.

The window is 1320x840 with a fixed layout; the points clicked are those
of that layout. Screenshots stay in OUTPUT_DIR.
"""

import csv
import io
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

from x11_driver import (ACCENT, Brisnel, answer_save_dialog, fail, fresh_screens, has_colour, matches, query, run,
                        wait_for, windows)

# Points of the fixed layout (window coordinates).
TOOL_DETAIL = (455, 60)          # toolbar "明細・列対応"
TOOL_DETAIL_FILL = (508, 50)     # inside that button, accent-filled while the view is on
TOOL_OCR = (163, 60)             # toolbar "強制OCR"
PREVIEW_PROBE = (30, 200)        # white once the page picture shows in the side panel
GRID_ROW_Y = 237                 # the first row of the column grid
GRID_STEP = 35                   # from one grid row to the next
GRID_IGNORE_X = 464              # the "無視" box of a grid row
GRID_ITEM_X = 615                # the "共通項目" drop-down of a grid row
ITEM_LIST_Y = 269                # "未設定", the first entry of an open drop-down
ITEM_LIST_STEP = 18
ITEMS = ["未設定", "明細コード", "名称", "数量", "金額"]
ACKNOWLEDGE = (443, 498)         # the box "警告を確認"
EXPORT = (578, 498)              # "書き出す"
COPY_TSV = (686, 498)            # "統合 TSV コピー"
EXPORT_SAVE = (473, 561)         # "保存先を選ぶ" of the export window
EXPORT_KIND = (425, 339)         # its file-kind drop-down
EXPORT_KIND_CSV = (385, 369)     # "CSV" in its list
EXPORT_KIND_LIST = (360, 355, 495, 460)  # where that list opens
EXPORT_KIND_TEXT = (362, 328, 460, 350)  # the chosen kind's text
MERGED_FIRST_Y = 636             # the first merged row below the header
MERGED_STEP = 36
PLACE_X = 42                     # the "1 p." buttons
TABLE_NUMBERS_X = 648            # the row numbers of the side-by-side table
TABLE_ROWS = (170, 530)
HIGHLIGHT = (222, 243, 238)
CONDITION_7 = (915, 412)         # the seventh grid row's kind drop-down, scrolled into view
CONDITION_AMOUNT = (894, 474)    # "金額" in its list
OUTPUT_LINE_Y = 508              # a row through the output line's buttons, below their text
OUTPUT_LINE_FROM = 105           # right of 統合プレビュー
IDLE_SET_X = 112                 # the chosen set's button while nothing is read again
SPINNER_BOX = (105, 484, 132, 512)
CHOOSER_PROBE = (30, 175)        # accent while the saved works are offered
CHOOSER_FIRST = (202, 175)       # the first saved work offered
CANDIDATE_INK = (0xA3, 0x48, 0x00)
CANDIDATE_LINE = (0, 200, 1320, 600)
PLANTED = "¥98,765"
CANDIDATE_PAGE = (33, 524)       # the "1 ページ" link of the first candidate
CANDIDATE_TAKE = (84, 533)       # its "採用" box
ACKNOWLEDGE_BELOW_CANDIDATES = (451, 588)  # "警告を確認" with the candidate list above it
EXPORT_BELOW_CANDIDATES = (586, 588)       # "書き出す" there
GRID_AMOUNT_25 = (1110, 443)     # the amount of the candidate's row, the table scrolled right
MENU_FILE = (140, 19)
MENU_BOX = (100, 35, 400, 200)
MENU_QUIT = (140, 201)


def main():
    if len(sys.argv) != 6 or sys.argv[5] not in ("text", "ocr"):
        sys.exit(__doc__)
    exe, pdf, expected_json, out_dir, road = sys.argv[1:6]
    ocr = road == "ocr"
    fresh_screens(out_dir)
    exports = tempfile.mkdtemp(prefix="brisnel-exports-")
    app = Brisnel(exe, out_dir)
    try:
        lines = statement_lines(expected_json)
        if ocr:
            ocr_road(app, pdf, lines, exports)
        else:
            text_road(app, pdf, lines, exports)
    finally:
        app.stop()
        app.remove_home()
        shutil.rmtree(exports, ignore_errors=True)


def statement_lines(expected_json):
    """The statement lines of every page by their work code: No., title, use and amount."""
    lines = {}
    for page, content in enumerate(json.load(open(expected_json, encoding="utf-8"))["pages"]):
        for row in content["rows"]:
            cells = [c["text"] for c in row["cells"]]
            if len(cells) == 7 and cells[0].isdigit():
                lines[cells[1]] = {"page": page, "no": cells[0], "title": cells[2], "use": cells[3],
                                   "amount": cells[6]}
    return lines


def detail_on(image):
    return matches(image.getpixel(TOOL_DETAIL_FILL), ACCENT, 4)


def rules(app):
    rows = query(app.db, "SELECT data FROM rules")
    return json.loads(rows[0][0]) if rows else None


def the_layout(app):
    stored = rules(app)
    if not stored or len(stored["layouts"]) != 1:
        return None
    return next(iter(stored["layouts"].values()))


def grid_y(row):
    return GRID_ROW_Y + GRID_STEP * row


def choose_item(app, row, item):
    """Opens the row's drop-down of common items and picks `item`."""
    before = app.shot()
    app.click_until(GRID_ITEM_X, grid_y(row), "the list of common items",
                    lambda im: im.crop((550, 255, 710, 400)).tobytes() != before.crop((550, 255, 710, 400)).tobytes())
    app.shot("02-item-list.png")
    app.click(575, ITEM_LIST_Y + ITEM_LIST_STEP * ITEMS.index(item))


def open_dialog(app, path):
    """Answers GTK's open dialog with `path` typed into its location field."""
    found = wait_for("GTK's open dialog", lambda: windows("^ファイルを開く$"), 20)[0]
    run("xdotool", "windowfocus", "--sync", found)
    time.sleep(0.3)
    # Typed through the focused window: the location field opens on the
    # first character of a path.
    run("xdotool", "key", "ctrl+l")
    time.sleep(0.3)
    run("xdotool", "type", "--delay", "40", path)
    time.sleep(0.5)
    app.shot("open-dialog.png")
    run("xdotool", "key", "Return")
    wait_for("the open dialog to close", lambda: not windows("^ファイルを開く$"), 20)
    app.focus()


def tick(app, point, what):
    """Ticks the check box at `point`, clicked again while no frame took the
    click (the box shows no check mark); a box already ticked is left."""
    x, y = point
    box = (x - 10, y - 10, x + 10, y + 10)
    app.click_until(x, y, what, lambda im: has_colour(im, ACCENT, box, 4))


def export_window_open(image):
    return matches(image.getpixel(EXPORT_SAVE), ACCENT, 4)


def choose_csv(app):
    """Picks CSV in the export window's file-kind list. A pick that reaches
    no frame leaves the list open, and it is picked from again; the list is
    opened only while it is closed, so that no pick lands beneath it."""
    before = app.shot()

    def differs(box):
        return lambda im: im.crop(box).tobytes() != before.crop(box).tobytes()
    for _ in range(3):
        if not differs(EXPORT_KIND_LIST)(app.shot()):
            app.click_until(*EXPORT_KIND, "the file-kind list", differs(EXPORT_KIND_LIST))
        app.click(*EXPORT_KIND_CSV)
        end = time.monotonic() + 5
        while time.monotonic() < end:
            image = app.shot()
            if differs(EXPORT_KIND_TEXT)(image):
                return
            time.sleep(0.1)
    fail("timed out waiting for the csv choice")


def export(app, path, shot, button=EXPORT):
    app.click_until(*button, "the export window", export_window_open)
    choose_csv(app)
    app.shot(shot)
    app.click(*EXPORT_SAVE)
    answer_save_dialog(app, path)
    wait_for("the csv", lambda: os.path.exists(path))
    app.wait_screen("the export window to close", lambda im: not export_window_open(im))


def read_csv(path):
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))


def check_merged(rows, lines, columns):
    """The merged rows: a header naming `columns` among others, then one
    row for each statement line in page order with its figures."""
    header = rows[0]
    for name in columns:
        if name not in header:
            fail("the merged header %r has no %s" % (header, name))
    codes = [r[header.index("明細コード")] for r in rows[1:]]
    if codes != list(lines):
        fail("the merged rows hold the lines %r, not %r" % (codes, list(lines)))
    for r in rows[1:]:
        line = lines[r[header.index("明細コード")]]
        want = {"名称": line["title"], "金額": line["amount"], "数量": line["no"], "ページ": str(line["page"] + 1)}
        for name in columns:
            if name in want and r[header.index(name)] != want[name]:
                fail("row %r: %s is %r, not %r" % (r, name, r[header.index(name)], want[name]))


def selected_row(image):
    """The y of the side-by-side table's selected row (its number cell has the highlight fill)."""
    ys = [y for y in range(*TABLE_ROWS) if image.getpixel((TABLE_NUMBERS_X, y)) == HIGHLIGHT]
    return (ys[0] + ys[-1]) // 2 if ys else None


def clipboard():
    out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10)
    return out.stdout.decode("utf-8", errors="replace") if out.returncode == 0 else ""


def open_detail(app):
    app.click_until(*TOOL_DETAIL, "the detail view", detail_on)


def open_forced(app, pdf, exports):
    """A fresh start of brisnel, `pdf` opened through 強制OCR."""
    app.start(cwd=exports)
    app.click_until(*TOOL_OCR, "GTK's open dialog", lambda im: windows("^ファイルを開く$"))
    open_dialog(app, pdf)


def text_road(app, pdf, lines, exports):
    app.start(pdf, cwd=exports)
    wait_for("the work saved", lambda: query(app.db, "SELECT id FROM work"))
    app.wait_screen("the page preview", lambda im: im.getpixel(PREVIEW_PROBE) == (255, 255, 255))
    open_detail(app)
    app.shot("01-detail.png")

    # No. becomes 数量 and 利用区分 is ignored; both reach the store.
    choose_item(app, 0, "数量")
    wait_for("数量 in the store", lambda: (the_layout(app) or {}).get("fields", [None])[0] == "数量")
    app.click(GRID_IGNORE_X, grid_y(3))
    layout = wait_for("利用区分 ignored in the store",
                      lambda: (lambda l: l if l and len(l["ignored"]) > 3 and l["ignored"][3] else None)(the_layout(app)))
    if layout["fields"][:3] != ["数量", "明細コード", "名称"] or layout["fields"][6] != "金額":
        fail("the stored columns are %r" % layout["fields"])
    if any(layout["ignored"][:3]) or any(layout["ignored"][4:]):
        fail("other columns ignored too: %r" % layout["ignored"])
    app.shot("03-mapped.png")

    # The notes hold the export until they are acknowledged.
    app.click(*ACKNOWLEDGE)
    path = os.path.join(exports, "merged.csv")
    export(app, path, "04-export.png")
    rows = read_csv(path)
    check_merged(rows, lines, ["ページ", "明細コード", "名称", "金額", "数量"])
    if "利用区分" in rows[0]:
        fail("the ignored 利用区分 is exported: %r" % rows[0])
    app.shot("05-exported.png")

    # Exporting took the acknowledgement back: tick it again for the copy.
    app.click(*ACKNOWLEDGE)
    before = clipboard()
    app.click(*COPY_TSV)
    copied = wait_for("the merged rows on the clipboard", lambda: (lambda c: c if c and c != before else None)(clipboard()), 10)
    app.shot("06-copied.png")
    if [line.split("\t") for line in copied.replace("\r\n", "\n").split("\n")] != rows:
        fail("the clipboard holds %r, the csv %r" % (copied[:200], rows[:3]))

    # The fifth row's "1 p." shows page 1 side by side with its row selected.
    app.click(PLACE_X, MERGED_FIRST_Y + MERGED_STEP * 4)
    image = app.wait_screen("the page side by side", lambda im: not detail_on(im))
    app.shot("07-jumped.png")
    # The fifth statement line is the sixth row of the grid: 36 high each from 189.
    y = selected_row(image)
    if y is None or abs(y - (189 + 36 * 5)) > 6:
        fail("the selected row of the table is at y = %r, not the fifth statement line" % y)
    print("ok: %d merged rows exported and copied" % (len(rows) - 1))


def amount_checks(app):
    """The stored checks once the amount column's condition is stored; None before."""
    layout = the_layout(app)
    if not layout or layout["hints"][6]["kind"] != "amount":
        return None
    return rules(app).get("checks") or None


def chosen_set_x(image):
    """Where the accent-filled button of the chosen output set starts on the
    output line: right after 統合プレビュー while the line is idle, further
    right while the re-reading's spinner and page count stand before it."""
    run_start, length = None, 0
    for x in range(OUTPUT_LINE_FROM, image.width):
        if matches(image.getpixel((x, OUTPUT_LINE_Y)), ACCENT, 4):
            run_start = x if length == 0 else run_start
            length += 1
            if length >= 20:
                return run_start
        else:
            length = 0
    return None


def rereading(image):
    """The output line shows "列を再OCR中": the chosen set's button pushed
    right and the accent spinner in front of the count."""
    x = chosen_set_x(image)
    return x is not None and x > IDLE_SET_X + 40 and has_colour(image, ACCENT, SPINNER_BOX, 4)


def watch_rereading(app):
    """Screenshots from the moment the condition is set: the first one that
    shows the re-reading under way, then the first one after it ended."""
    seen = app.wait_screen("the re-reading's progress on the output line", rereading, 60)
    seen.save(os.path.join(app.out_dir, "12-ocr-rereading.png"))
    ended = app.wait_screen("the re-reading to end", lambda im: chosen_set_x(im) == IDLE_SET_X, 120)
    ended.save(os.path.join(app.out_dir, "13-ocr-reread.png"))


def plant_candidate(db, candidate):
    """Gives one stored check of the amount column `candidate`, not adopted:
    the rules read by the sqlite3 tool, changed as JSON and written back as
    a parameter while brisnel is not running. The check's key."""
    work_id, data = query(db, "SELECT work_id, data FROM rules")[0]
    stored = json.loads(data)
    key = sorted(stored["checks"])[len(stored["checks"]) // 2]
    stored["checks"][key]["candidate"] = candidate
    with sqlite3.connect(db) as connection:
        connection.execute("UPDATE rules SET data = ? WHERE work_id = ?",
                           (json.dumps(stored, ensure_ascii=False, separators=(",", ":")), int(work_id)))
    connection.close()
    return key


def quit_through_menu(app):
    """ファイル → 終了, as a user ends the program; brisnel's own ending."""
    before = app.shot()
    app.click_until(*MENU_FILE, "the ファイル menu",
                    lambda im: im.crop(MENU_BOX).tobytes() != before.crop(MENU_BOX).tobytes())
    app.shot("15-ocr-menu.png")
    app.click(*MENU_QUIT)
    wait_for("brisnel to end", lambda: app.child.poll() is not None, 20)
    if app.child.returncode != 0:
        fail("brisnel ended with status %d" % app.child.returncode)
    app.stop()


def page_grids(app):
    """The stored reading of every page: (source, page, its rows' cell texts)."""
    grids = []
    for source, page, data in query(app.db, "SELECT source, page, rows FROM results ORDER BY source, page"):
        value = json.loads(data)
        grids.append((source, int(page), [row["cells"] for row in (value["rows"] if isinstance(value, dict) else value)]))
    return grids


def taken(app, key):
    check = ((rules(app) or {}).get("checks") or {}).get(key)
    return check is not None and check["taken"]


def changed_row(before, after):
    """The one data row of the csv `after` that differs from `before`, and
    the names of its differing columns; a failure unless exactly one differs."""
    if before[0] != after[0] or len(before) != len(after):
        fail("the export after the restart has another shape: %r vs %r" % (after[:2], before[:2]))
    differing = [k for k in range(1, len(after)) if after[k] != before[k]]
    if len(differing) != 1:
        fail("rows %r changed, not one: %r" % (differing, [after[k] for k in differing]))
    k = differing[0]
    return k, [before[0][c] for c in range(len(before[0])) if before[k][c] != after[k][c]]


def ocr_road(app, pdf, lines, exports):
    open_forced(app, pdf, exports)
    wait_for("the work saved", lambda: query(app.db, "SELECT id FROM work"))
    app.wait_screen("the page preview", lambda im: im.getpixel(PREVIEW_PROBE) == (255, 255, 255), 60)
    # The view has the pages after the first read.
    open_detail(app)
    wait_for("every page read by OCR", lambda: len(query(app.db, "SELECT page FROM results")) == 3, 180)
    app.shot("11-ocr-detail.png")

    # 分配額, the seventh column, below the grid's edge: scrolled into view,
    # its condition set to 金額; the column is read again page by page.
    run("xdotool", "mousemove", "--window", app.wid, "700", "380")
    for _ in range(3):
        run("xdotool", "click", "5")
        time.sleep(0.3)
    before = app.shot()
    app.click_until(*CONDITION_7, "the list of kinds",
                    lambda im: im.crop((870, 425, 965, 575)).tobytes() != before.crop((870, 425, 965, 575)).tobytes())
    app.click(*CONDITION_AMOUNT)
    watch_rereading(app)
    checks = wait_for("the amount column's checks in the store", lambda: amount_checks(app), 30)
    if any(c["taken"] or c["candidate"] is not None for c in checks.values()):
        fail("a fresh check is already adopted or has a candidate: %r" % checks)
    tick(app, ACKNOWLEDGE, "警告を確認 ticked")
    plain = os.path.join(exports, "ocr.csv")
    export(app, plain, "14-ocr-export.png")
    grids = page_grids(app)

    # A candidate planted on one check while brisnel is closed.
    quit_through_menu(app)
    key = plant_candidate(app.db, PLANTED)

    # The work continued after a restart lists the candidate; adopted, it
    # reaches the export while the page's grid keeps its own text.
    open_forced(app, pdf, exports)
    app.wait_screen("the saved work offered", lambda im: matches(im.getpixel(CHOOSER_PROBE), ACCENT, 4), 60)
    app.shot("16-ocr-chooser.png")
    app.click(*CHOOSER_FIRST)
    app.wait_screen("the page preview", lambda im: im.getpixel(PREVIEW_PROBE) == (255, 255, 255), 60)
    open_detail(app)
    app.wait_screen("the candidate list", lambda im: has_colour(im, CANDIDATE_INK, CANDIDATE_LINE, 2), 60)
    app.shot("17-ocr-candidate.png")
    if taken(app, key):
        fail("the planted candidate is adopted before its box is ticked")
    tick(app, CANDIDATE_TAKE, "採用 ticked")
    wait_for("the candidate adopted in the store", lambda: taken(app, key), 20)
    tick(app, ACKNOWLEDGE_BELOW_CANDIDATES, "警告を確認 ticked")
    adopted = os.path.join(exports, "adopted.csv")
    export(app, adopted, "18-ocr-export-adopted.png", EXPORT_BELOW_CANDIDATES)
    app.shot("19-ocr-exported.png")

    # Only the planted cell changed: the row holds the candidate as its
    # amount, every other figure as before.
    before, after = read_csv(plain), read_csv(adopted)
    k, columns = changed_row(before, after)
    header = after[0]
    if columns != ["金額"] or after[k][header.index("金額")] != PLANTED:
        fail("row %d changed in %r: %r, before %r" % (k, columns, after[k], before[k]))

    # The page's grid keeps its own text: the stored readings are as they
    # were, the row of that statement line still with its own amount.
    if page_grids(app) != grids:
        fail("the pages' stored readings changed with the adoption")
    page = int(after[k][header.index("ページ")]) - 1
    name, amount = after[k][header.index("名称")], before[k][header.index("金額")]
    cells = [c for source, p, rows in grids if p == page for c in rows if name in c]
    if not cells or any(amount not in c or PLANTED in c for c in cells):
        fail("page %d's grid rows of %s: %r, its amount %s" % (page + 1, name, cells, amount))

    # The candidate's page link shows that row side by side.
    app.click(*CANDIDATE_PAGE)
    image = app.wait_screen("the page side by side", lambda im: not detail_on(im))
    app.shot("20-ocr-candidate-row.png")
    if selected_row(image) is None:
        fail("no row of the side-by-side table is selected after the candidate's page link")
    # Scrolled to its right end, the table shows the row's own amount; its
    # cell chosen, the line below the table shows that text as the original.
    run("xdotool", "mousemove", "--window", app.wid, "960", "400")
    for _ in range(15):
        run("xdotool", "click", "7")
        time.sleep(0.2)
    app.click(*GRID_AMOUNT_25)
    app.shot("21-ocr-grid-amount.png")
    print("ok: %d checks, the re-reading seen; %s of %s adopted in row %d, the grid keeping %s"
          % (len(checks), PLANTED, name, k, amount))
if __name__ == "__main__":
    main()
