#!/usr/bin/python3
"""brisnel end to end on the current X display.

    window_e2e.py BRISNEL PDF OUTPUT_DIR

Starts the program with one PDF of several pages and a temporary
LOCALAPPDATA, waits for the first page to be read and saved, focuses the
window and sends Ctrl+2 (table view) and PageDown through XTEST. The work
store must then hold the work at page 1 with revision 2 or more and a page
state for page index 1. F1 must dim the main view behind the help window (a
pixel of the status bar, probed on screenshots) and Escape must close it.
The screenshots are left in OUTPUT_DIR.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image


def fail(text):
    sys.exit("FAIL: " + text)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def query(db, sql):
    """Rows of a query through the sqlite3 command-line tool ([] while the file is missing)."""
    if not os.path.exists(db):
        return []
    out = subprocess.run(["sqlite3", "-readonly", "-separator", "|", db, sql],
                         capture_output=True, text=True)
    if out.returncode != 0:
        return []  # the schema is still being made
    return [line.split("|") for line in out.stdout.splitlines() if line]


def wait_for(what, check, seconds=60.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def screenshot(path):
    run("import", "-window", "root", path)
    return Image.open(path).convert("RGB")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    exe, pdf, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    home = tempfile.mkdtemp(prefix="brisnel-e2e-")
    db = os.path.join(home, "brisnel", "work-v1.sqlite3")
    env = dict(os.environ, LOCALAPPDATA=home)
    env.pop("BRISNEL_PDFIUM", None)
    log = open(os.path.join(out_dir, "brisnel-stderr.txt"), "w")
    child = subprocess.Popen([exe, pdf], env=env, stderr=log)
    try:
        def window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^brisnel "],
                                   capture_output=True, text=True)
            return found.stdout.split()
        wid = wait_for("the window", window)[0]
        # The first page is read and saved (the checkpoint creates the work).
        wait_for("the first page", lambda: query(db, "SELECT id FROM work"))
        geometry = dict(line.split("=") for line in run("xdotool", "getwindowgeometry", "--shell", wid).split())
        x, y = int(geometry["X"]), int(geometry["Y"])
        width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

        run("xdotool", "windowfocus", "--sync", wid)
        run("xdotool", "key", "--window", wid, "ctrl+2")
        time.sleep(0.3)
        run("xdotool", "key", "--window", wid, "Next")

        def turned():
            rows = query(db, "SELECT w.page, w.revision FROM work w JOIN state s ON s.work_id = w.id AND s.page = 1")
            return rows if rows and rows[0][0] == "1" else None
        page, revision = wait_for("page index 1 saved", turned)[0]
        if int(revision) < 2:
            fail("revision %s after turning the page" % revision)
        states = query(db, "SELECT page FROM state ORDER BY page")
        if ["1"] not in states:
            fail("no page state for page index 1: %r" % states)

        # A point of the status bar, far from the help window in the middle.
        probe = (x + 40, y + height - 8)
        time.sleep(0.5)
        before = screenshot(os.path.join(out_dir, "table.png")).getpixel(probe)
        run("xdotool", "key", "--window", wid, "F1")
        time.sleep(1.0)
        shown = screenshot(os.path.join(out_dir, "help.png"))
        dimmed = shown.getpixel(probe)
        centre = shown.getpixel((x + width // 2, y + height // 2))
        if sum(dimmed) > sum(before) - 90:
            fail("help window: the backdrop is not dimmed (%r before, %r with the window)" % (before, dimmed))
        if sum(centre) < 600:
            fail("help window: its middle is not the window's white fill (%r)" % (centre,))
        run("xdotool", "key", "--window", wid, "Escape")
        time.sleep(1.0)
        after = screenshot(os.path.join(out_dir, "closed.png")).getpixel(probe)
        if abs(sum(after) - sum(before)) > 12:
            fail("Escape left the help window open (%r before, %r after)" % (before, after))
        if child.poll() is not None:
            fail("brisnel ended with status %d" % child.returncode)
        print("ok: page %s, revision %s, states %r, probe %r -> %r -> %r" % (page, revision, states, before, dimmed, after))
    finally:
        if child.poll() is None:
            child.terminate()
            try:
                child.wait(timeout=10)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
        log.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
