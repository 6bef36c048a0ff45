#!/usr/bin/python3
"""The Windows build's window under Wine, on the current X display.

    window_smoke.py WINE BRISNEL_EXE PDF OUTPUT_DIR

Starts brisnel.exe with one sample statement and LOCALAPPDATA in a
temporary folder (set inside Wine, which would otherwise put its own
profile folder there), waits for the window and for the first page to be
read and saved in a store under that folder, photographs the screen once
the page is drawn (OUTPUT_DIR/window.png) and checks that a window is
drawn in the shell's colours, then closes it with Alt+F4 and expects a
clean exit.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

from x11_driver import ACCENT, distinct_colours, fail, has_colour, query, run, wait_for, windows

MIN_COLOURS = 40


def windows_path(path):
    """The path as a Windows program under Wine names it: the root is drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def at_rest(shot):
    """The screen, once two shots a moment apart are the same: the loading
    spinner turns until the page read is drawn."""
    run("import", "-window", "root", shot)
    before = Image.open(shot).convert("RGB")
    time.sleep(0.5)
    run("import", "-window", "root", shot)
    after = Image.open(shot).convert("RGB")
    return after if after.tobytes() == before.tobytes() else None


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    wine, exe, pdf, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    home = tempfile.mkdtemp(prefix="brisnel-wine-")
    db = os.path.join(home, "brisnel", "work-v1.sqlite3")
    line = "set LOCALAPPDATA=%s&& %s %s" % (windows_path(home), windows_path(exe), windows_path(pdf))
    log = open(os.path.join(out_dir, "brisnel-stderr.txt"), "w")
    child = subprocess.Popen([wine, "cmd.exe", "/c", line], stdout=log, stderr=log)
    try:
        wid = wait_for("the window", lambda: windows("^brisnel"), seconds=90)[0]
        wait_for("the first page saved under LOCALAPPDATA", lambda: query(db, "SELECT id FROM work"), seconds=90)
        shot = os.path.join(out_dir, "window.png")
        # The pointer off the window, so that no cell under it shows a tip.
        run("xdotool", "mousemove", "1590", "990")
        image = wait_for("the page shown (the screen at rest)", lambda: at_rest(shot), seconds=60)
        colours = distinct_colours(image)
        if colours < MIN_COLOURS:
            fail("only %d distinct colours; the window looks blank" % colours)
        if not has_colour(image, ACCENT):
            fail("the accent colour (0, 121, 111) does not appear")
        subprocess.run(["xdotool", "key", "--window", wid, "alt+F4"], check=True)
        try:
            code = child.wait(timeout=60)
        except subprocess.TimeoutExpired:
            fail("the window did not close on Alt+F4")
        if code != 0:
            fail("brisnel.exe ended with %d" % code)
        print("window drawn in %d colours, store at %s, closed cleanly" % (colours, db))
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
        log.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
