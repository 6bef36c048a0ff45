#!/usr/bin/python3
"""A new user's road through the column-boundary editor and the export window.

    editor_e2e.py BRISNEL SAMPLE_PDF SAMPLE_JSON OUTPUT_DIR

On the sample statement of two pages: open the column-boundary editor from
the toolbar and see its page-range number fields framed on the white
window, add a cut through the slip numbers by a click on the page,
save it for both pages; correct one cell of the re-split table; try to save
changed boundaries over that page and see the refusal that names page 1
with the store unchanged; untick and tick again the export window's
line-end check box and see the empty box outlined on the white window;
export the visible range to csv and to xlsx through the export window and
GTK's save dialog; export once more to the
csv's name and see it refused with the file unchanged and no temporary
file left; then restart, continue the saved work and find the boundaries
and the correction in the store, and the same csv once more.

The window is 1320x840 with a fixed layout; the points clicked are those
of that layout. Screenshots stay in OUTPUT_DIR.
"""

import csv
import io
import json
import os
import shutil
import sys
import tempfile
import time
import zipfile
import xml.etree.ElementTree as ET

from x11_driver import ACCENT, Brisnel, answer_save_dialog, fail, fresh_screens, has_colour, matches, query, red_columns, run, wait_for, windows

# Points of the fixed layout (window coordinates).
TOOL_CALIBRATE = (266, 60)     # toolbar "列境界"
TOOL_EXPORT = (680, 60)        # toolbar "書き出す"
EDITOR_SAVE = (573, 22)        # "作業に保存", accent-filled while the editor is open
EDITOR_ALL_PAGES = (788, 22)   # "全ページを選択"
EDITOR_STATUS = (0, 92, 700, 114)  # the editor's message line, below its hint
PREVIEW_PROBE = (30, 200)      # white once the page picture shows in the side panel
CORRECTION_FIELD = (900, 740)  # "修正値" field of the table view
CORRECTION_TEXT = (685, 727, 1120, 753)  # inside that field, where its text shows
TABLE_NUMBERS_X = 632          # left edge of the row-number column
TABLE_ROWS = (165, 680)        # vertical extent of the table rows
COLUMN_3_X = 980               # third column of the table view
EXPORT_SAVE = (473, 544)       # "保存先を選ぶ" of the export window
EXPORT_KIND = (425, 357)       # the file-kind drop-down
EXPORT_KIND_XLSX = (408, 442)  # "Excel (.xlsx)" in its list
EXPORT_ENCODING_ARROW = (652, 357)  # the encoding drop-down's arrow (gone for xlsx)
EXPORT_WINDOW = (352, 272, 968, 640)
EXPORT_CRLF_BOX = (676, 342, 706, 372)  # the check box "改行を CRLF にする": left, top, right, bottom
EXPORT_BLANK = (900, 300)              # a blank place of the export window
EDITOR_PAGE_FIELDS = ((312, 8, 375, 38), (406, 8, 469, 38))  # the number fields of the page range
CHOOSER_FIRST = (202, 175)     # the first saved work offered after a restart

# The canvas shows the page 1276 points wide from x = 8: a click at x = 219
# cuts at 98.5 pt of the 595 pt page, between the third and the fourth
# character of every slip number (and between 伝票 and 番号 in the header).
CANVAS_CUT = (219, 300)
CUT_UNITS = round(98.5 / 595 * 65535)
CANVAS_SECOND_CUT = (700, 300)
CORRECTION = "X-777"
HIGHLIGHT = (222, 243, 238)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    exe, pdf, expected_json, out_dir = sys.argv[1:]
    fresh_screens(out_dir)
    exports = tempfile.mkdtemp(prefix="brisnel-exports-")
    app = Brisnel(exe, out_dir)
    try:
        road(app, pdf, expected_json, exports)
    finally:
        app.stop()
        app.remove_home()
        shutil.rmtree(exports, ignore_errors=True)


def open_sample(app, pdf, exports):
    app.start(pdf, cwd=exports)
    wait_for("the first page saved", lambda: query(app.db, "SELECT id FROM work"))
    app.wait_screen("the page preview", lambda im: im.getpixel(PREVIEW_PROBE) == (255, 255, 255))


def editor_open(image):
    return matches(image.getpixel(EDITOR_SAVE), ACCENT, 4)


def rules(app):
    rows = query(app.db, "SELECT data FROM rules")
    return rows[0][0] if rows else None


def revision(app):
    return query(app.db, "SELECT revision FROM work")[0][0]


def selected_row_centre(image):
    """The y of the selected table row: its number cell has the highlight fill."""
    ys = [y for y in range(*TABLE_ROWS) if image.getpixel((TABLE_NUMBERS_X, y)) == HIGHLIGHT]
    if not ys:
        fail("no selected row in the table")
    return (ys[0] + ys[-1]) // 2


def save_dialog(app, path):
    answer_save_dialog(app, path, "save-dialog-%s.png" % os.path.basename(path).replace(".", "-"))


def outlined(image, box):
    """Whether each side of box (left, top, right, bottom, the outline's own
    pixels) is drawn in a colour other than the window's just outside it."""
    left, top, right, bottom = box
    background = image.getpixel((left - 3, (top + bottom) // 2))
    sides = [[(x, top) for x in range(left + 3, right - 2)], [(x, bottom) for x in range(left + 3, right - 2)],
             [(left, y) for y in range(top + 3, bottom - 2)], [(right, y) for y in range(top + 3, bottom - 2)]]
    return all(sum(image.getpixel(p) != background for p in side) >= 0.9 * len(side) for side in sides)


def ticked(image, box):
    """Whether a mark of any colour stands inside the box's outline."""
    left, top, right, bottom = box
    fill = image.getpixel(((left + right) // 2, top + 3))
    inner = image.crop((left + 3, top + 3, right - 2, bottom - 2))
    return any(sum(abs(a - b) for a, b in zip(pixel, fill)) > 150 for _, pixel in inner.getcolors(1 << 16))


def line_end_box_seen(app):
    """Unticks "改行を CRLF にする", sees the empty box outlined, ticks it again."""
    centre = ((EXPORT_CRLF_BOX[0] + EXPORT_CRLF_BOX[2]) // 2, (EXPORT_CRLF_BOX[1] + EXPORT_CRLF_BOX[3]) // 2)
    if not ticked(app.shot(), EXPORT_CRLF_BOX):
        fail("the line-end check box is not ticked when the export window opens")
    app.click(*centre)
    # With the pointer away the box shows its resting look, not its hovered one.
    run("xdotool", "mousemove", "--window", app.wid, str(EXPORT_BLANK[0]), str(EXPORT_BLANK[1]))
    background = (EXPORT_CRLF_BOX[0] - 3, centre[1])
    empty = app.wait_screen("the line-end box unticked, not hovered", lambda im: not ticked(im, EXPORT_CRLF_BOX) and
                            im.getpixel(centre) == im.getpixel(background))
    app.shot("07-export-unticked.png")
    if not outlined(empty, EXPORT_CRLF_BOX):
        fail("the unticked check box cannot be told from the window behind it")
    app.click(*centre)
    app.wait_screen("the line-end box ticked again", lambda im: ticked(im, EXPORT_CRLF_BOX))


def select_correction_field(app):
    """Selects the whole text of the correction field (shown on the accent
    colour), pressing Ctrl+A again while the field has not yet taken the
    keyboard from the click before."""
    for _ in range(5):
        app.hold("ctrl", "a")
        end = time.monotonic() + 3.0
        while time.monotonic() < end:
            if has_colour(app.shot(), ACCENT, CORRECTION_TEXT, 8):
                return
            time.sleep(0.1)
    fail("the correction field's text could not be selected")


def export_window_open(image):
    return matches(image.getpixel(EXPORT_SAVE), ACCENT, 4)


def export(app, path, xlsx=False, shot=None, look=None):
    """Exports the visible range through the export window to `path`;
    `look(app)` runs first while the window is open."""
    app.click_until(*TOOL_EXPORT, "the export window", export_window_open)
    if look:
        look(app)
    if xlsx:
        before = app.shot()
        app.click_until(*EXPORT_KIND, "the file-kind list", lambda im: im.crop((360, 375, 495, 455)).tobytes() !=
                        before.crop((360, 375, 495, 455)).tobytes())
        app.click(*EXPORT_KIND_XLSX)
        arrow = before.getpixel(EXPORT_ENCODING_ARROW)
        app.wait_screen("the xlsx choice", lambda im: im.getpixel(EXPORT_ENCODING_ARROW) != arrow)
    if shot:
        app.shot(shot)
    app.click(*EXPORT_SAVE)
    save_dialog(app, path)


def read_csv(path):
    data = open(path, "rb").read()
    if not data.startswith(b"\xef\xbb\xbf"):
        fail("the csv does not begin with the UTF-8 byte order mark")
    text = data[3:].decode("utf-8")
    if text.replace("\r\n", "").count("\n") or text.replace("\r\n", "").count("\r"):
        fail("the csv has line ends other than CRLF")
    if not text.endswith("\r\n"):
        fail("the csv's last line has no CRLF")
    return list(csv.reader(io.StringIO(text, newline="")))


def read_xlsx(path):
    """The rows of the first worksheet as texts (shared or inline strings)."""
    ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    with zipfile.ZipFile(path) as book:
        names = book.namelist()
        shared = []
        if "xl/sharedStrings.xml" in names:
            root = ET.fromstring(book.read("xl/sharedStrings.xml"))
            shared = ["".join(t.text or "" for t in si.iter("{%s}t" % ns["m"])) for si in root.findall("m:si", ns)]
        sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
    rows = []
    for row in sheet.iter("{%s}row" % ns["m"]):
        cells = {}
        for c in row.findall("m:c", ns):
            ref = c.get("r")
            col = 0
            for ch in ref:
                if ch.isalpha():
                    col = col * 26 + ord(ch) - 64
            kind = c.get("t")
            if kind == "s":
                value = shared[int(c.find("m:v", ns).text)]
            elif kind == "inlineStr":
                value = "".join(t.text or "" for t in c.iter("{%s}t" % ns["m"]))
            else:
                v = c.find("m:v", ns)
                value = v.text if v is not None else ""
            cells[col - 1] = value
        rows.append([cells.get(i, "") for i in range(max(cells) + 1)] if cells else [])
    return rows


def expected_rows(expected_json, cuts, count, correction_row):
    """`count` rows of the sample's first page from its header row on, each
    cell placed in the column its centre falls in, a cell across a cut split
    where its characters' centres cross it, and the correction in place."""
    page = json.load(open(expected_json, encoding="utf-8"))["pages"][0]
    width = page["width"]
    edges = [c / 65535 * width for c in cuts]
    start = next(i for i, r in enumerate(page["rows"]) if r["cells"][0]["text"] == "日付")
    rows = []
    for index in range(start, min(start + count, len(page["rows"]))):
        row = [""] * (len(edges) + 1)
        for cell in page["rows"][index]["cells"]:
            text, left, right = cell["text"], cell["left"], cell["right"]
            step = (right - left) / len(text)
            centres = [left + (i + 0.5) * step for i in range(len(text))]
            for ch, x in zip(text, centres):
                row[sum(1 for e in edges if e <= x)] += ch
        if index == correction_row:
            row[2] = CORRECTION
        rows.append(row)
    return start, rows


def road(app, pdf, expected_json, exports):
    open_sample(app, pdf, exports)
    app.shot("01-side-by-side.png")

    # The editor from the toolbar; a click on the page adds a cut.
    app.click_until(*TOOL_CALIBRATE, "the column-boundary editor", editor_open)
    before = app.shot("02-editor.png")
    for field in EDITOR_PAGE_FIELDS:
        if not outlined(before, field):
            fail("the editor's page-range field at %r cannot be told from the window behind it" % (field,))
    app.click(*CANVAS_CUT)
    app.wait_screen("the preview of the added cut", lambda im: im.crop((0, 545, 1320, 840)).tobytes() !=
                    before.crop((0, 545, 1320, 840)).tobytes())
    app.shot("03-editor-cut.png")
    app.click(*EDITOR_ALL_PAGES)
    app.click(*EDITOR_SAVE)
    app.wait_screen("the editor to close after saving", lambda im: not editor_open(im))
    saved = wait_for("the boundaries in the store", lambda: rules(app) if rules(app) and "boundaries" in rules(app) else None)
    boundaries = json.loads(saved)["boundaries"]
    if sorted(boundaries) != ["0", "1"] or boundaries["0"] != boundaries["1"]:
        fail("boundaries not saved for pages 1 and 2 alike: %r" % boundaries)
    cuts = boundaries["0"]["cuts"]
    near = [c for c in cuts if abs(c - CUT_UNITS) <= 200]
    if len(near) != 1 or len(cuts) < 2:
        fail("no cut near %d among %r" % (CUT_UNITS, cuts))
    columns = len(cuts) + 1
    if columns != 9:
        fail("the page was guessed into %d columns, not 8 and one added" % (columns - 1))
    table = app.shot("04-table-resplit.png")

    # A correction typed into the selected row's third column.
    y = selected_row_centre(table)
    app.click(COLUMN_3_X, y)
    app.click(*CORRECTION_FIELD)
    select_correction_field(app)
    app.type(CORRECTION)

    def corrected():
        rows = query(app.db, "SELECT data FROM state WHERE page = 0")
        if not rows:
            return None
        edits = json.loads(rows[0][0])["edits"]
        return edits if any(value == CORRECTION for _, value in edits) else None
    edits = wait_for("the correction in the store", corrected)
    if len(edits) != 1 or edits[0][0][1] != 2:
        fail("unexpected corrections %r" % edits)
    correction_row = edits[0][0][0]
    app.shot("05-corrected.png")

    # Changed boundaries over the corrected page are refused, naming it.
    rules_before, revision_before = rules(app), revision(app)
    app.click_until(*TOOL_CALIBRATE, "the editor again", editor_open)
    app.click(*CANVAS_SECOND_CUT)
    app.click(*EDITOR_SAVE)
    refused = app.wait_screen("the refusal", lambda im: red_columns(im, EDITOR_STATUS))
    app.shot("06-editor-refused.png")
    if not editor_open(refused):
        fail("the editor closed although its save was refused")
    reds = red_columns(refused, EDITOR_STATUS)
    # "1ページに修正値があります。修正を残すには別の作業として開いてください":
    # a narrow digit first, and far longer than any other message of the save.
    first = [x for x in reds if x < reds[0] + 9]
    if len(first) > 6 or reds[-1] - reds[0] < 380:
        fail("the message is not the one naming page 1 (red from %d to %d, first glyph %d wide)" %
             (reds[0], reds[-1], len(first)))
    if rules(app) != rules_before or revision(app) != revision_before:
        fail("the refused save changed the store")
    app.key("Escape")
    app.wait_screen("the editor to close on Escape", lambda im: not editor_open(im))
    if rules(app) != rules_before:
        fail("closing the editor changed the rules")

    # Export to csv and to xlsx through the export window.
    csv_path = os.path.join(exports, "statement.csv")
    xlsx_path = os.path.join(exports, "statement.xlsx")
    export(app, csv_path, shot="07-export-csv.png", look=line_end_box_seen)
    app.wait_screen("the export window to close", lambda im: not export_window_open(im))
    wait_for("the csv", lambda: os.path.exists(csv_path))
    app.shot("08-exported.png")
    rows = read_csv(csv_path)
    # The table range runs from the header row through the 22 statement
    # lines of the page (and what else lies between the two lines).
    start, expected = expected_rows(expected_json, cuts, len(rows), correction_row)
    if len(rows) < 23 or not start <= correction_row < start + len(rows):
        fail("%d rows exported, the correction in row %d" % (len(rows), correction_row))
    if rows[0][1:3] != ["伝票", "番号"] or any(r[1] != "D09" for r in rows[1:23]):
        fail("the added cut did not split the slip numbers: %r" % rows[:3])
    if rows != expected:
        fail("csv rows differ:\n%r\nexpected\n%r" % (rows, expected))

    export(app, xlsx_path, xlsx=True, shot="09-export-xlsx.png")
    app.wait_screen("the export window to close", lambda im: not export_window_open(im))
    wait_for("the xlsx", lambda: os.path.exists(xlsx_path))
    sheet = read_xlsx(xlsx_path)
    if sheet != expected:
        fail("xlsx rows differ:\n%r\nexpected\n%r" % (sheet, expected))

    # The same name again: refused, the file as it was, no temporary file.
    first_bytes = open(csv_path, "rb").read()
    export(app, csv_path)

    # The message in dark red grows the window downwards, below its first lines.
    app.wait_screen("the export refusal", lambda im: red_columns(im, EXPORT_WINDOW))
    app.shot("10-export-refused.png")
    if open(csv_path, "rb").read() != first_bytes:
        fail("the existing csv was changed")
    left = sorted(os.listdir(exports))
    if left != ["statement.csv", "statement.xlsx"]:
        fail("files in the export folder: %r" % left)
    app.key("Escape")
    app.wait_screen("the export window to close on Escape", lambda im: not red_columns(im, EXPORT_WINDOW))

    # A restart continues the saved work.
    app.stop()
    app.start(pdf, cwd=exports)
    app.wait_screen("the saved work offered", lambda im: matches(im.getpixel((30, 175)), ACCENT, 4))
    app.shot("11-restart-chooser.png")
    app.click(*CHOOSER_FIRST)
    app.wait_screen("the page preview", lambda im: im.getpixel(PREVIEW_PROBE) == (255, 255, 255))
    app.shot("12-restart-continued.png")
    works = query(app.db, "SELECT id FROM work")
    if len(works) != 1:
        fail("continuing made another work: %r" % works)
    stored = json.loads(rules(app))["boundaries"]
    if stored != boundaries:
        fail("boundaries after the restart %r, saved %r" % (stored, boundaries))
    state = json.loads(query(app.db, "SELECT data FROM state WHERE page = 0")[0][0])
    if state["edits"] != edits:
        fail("corrections after the restart %r, saved %r" % (state["edits"], edits))
    again = os.path.join(exports, "again.csv")
    export(app, again)
    wait_for("the csv after the restart", lambda: os.path.exists(again))
    app.wait_screen("the export window to close", lambda im: not export_window_open(im))
    if open(again, "rb").read() != first_bytes:
        fail("the continued work exports another table")
    print("ok: %d columns, cut %d, correction at %r, %d rows exported" % (columns, near[0], edits[0][0], len(expected)))


if __name__ == "__main__":
    main()
