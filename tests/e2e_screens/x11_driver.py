"""Driving brisnel on the current X display as a user would.

The program runs with a store, a home folder and GTK's settings in a
temporary folder; the pointer and the keyboard are driven through XTEST
(xdotool), the screen is read back with screenshots of the window (import)
and the store with the sqlite3 command-line tool. Every wait polls with a
bound; nothing waits a fixed time where a state can be watched instead.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

ACCENT = (0, 121, 111)
DARK_RED = (139, 0, 0)


def fail(text):
    sys.exit("FAIL: " + text)


def fresh_screens(out_dir):
    """The screenshot folder, emptied of an earlier run's pictures."""
    os.makedirs(out_dir, exist_ok=True)
    for name in os.listdir(out_dir):
        if name.endswith(".png"):
            os.remove(os.path.join(out_dir, name))


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def wait_for(what, check, seconds=30.0, every=0.15):
    """The first true value of check(), polled until `seconds` have passed."""
    end = time.monotonic() + seconds
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            fail("timed out waiting for " + what)
        time.sleep(every)


def query(db, sql):
    """Rows of a query through the sqlite3 tool ([] while the file or schema is missing)."""
    if not os.path.exists(db):
        return []
    out = subprocess.run(["sqlite3", "-readonly", "-separator", "\x1f", db, sql],
                         capture_output=True, text=True)
    if out.returncode != 0:
        return []
    return [line.split("\x1f") for line in out.stdout.splitlines() if line]


def windows(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True)
    return found.stdout.split()


def matches(pixel, colour, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def distinct_colours(image):
    return len(image.getcolors(maxcolors=1 << 24))


def has_colour(image, colour, box=None, tolerance=0):
    """Whether any pixel in box (left, top, right, bottom) is within tolerance of colour."""
    region = image.crop(box) if box else image
    for count, pixel in region.getcolors(maxcolors=1 << 24):
        if matches(pixel, colour, tolerance):
            return True
    return False


def red_columns(image, box):
    """The x positions (relative to box) of columns holding dark red text pixels."""
    region = image.crop(box)
    width, height = region.size
    data = region.load()
    return [x for x in range(width)
            if any(data[x, y][0] > 100 and data[x, y][1] < 50 and data[x, y][2] < 50 for y in range(height))]


def answer_save_dialog(app, path, shot=None):
    """Answers GTK's save dialog with `path`, typed over the proposed name;
    the dialog is photographed as `shot` when given."""
    found = wait_for("GTK's save dialog", lambda: windows("^名前を付けて保存$"), 20)[0]
    run("xdotool", "windowfocus", "--sync", found)
    time.sleep(0.3)
    if shot:
        app.shot(shot)
    app.key("ctrl+a", window=found)
    app.type(path, window=found)
    app.key("Return", window=found)
    # Now and then GTK takes that Return for the completion of the typed
    # name and stays open: the Return is given once more.
    end = time.monotonic() + 5
    while windows("^名前を付けて保存$") and time.monotonic() < end:
        time.sleep(0.15)
    if windows("^名前を付けて保存$"):
        subprocess.run(["xdotool", "key", "--window", found, "Return"], capture_output=True)
    wait_for("the save dialog to close", lambda: not windows("^名前を付けて保存$"), 20)
    app.focus()


class Brisnel:
    """One run of the program with its own temporary home."""

    def __init__(self, exe, out_dir, home=None):
        self.exe = exe
        self.out_dir = out_dir
        self.own_home = home is None
        self.home = home or tempfile.mkdtemp(prefix="brisnel-e2e-")
        self.db = os.path.join(self.home, "brisnel", "work-v1.sqlite3")
        self.child = None
        self.wid = None
        self.origin = (0, 0)
        self.size = (0, 0)
        self.runs = 0

    def environment(self):
        env = dict(os.environ)
        for name in ("BRISNEL_PDFIUM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        env.update(LOCALAPPDATA=self.home, HOME=self.home, NO_AT_BRIDGE="1", GTK_USE_PORTAL="0",
                   GSETTINGS_BACKEND="memory", GDK_BACKEND="x11",
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"))
        return env

    def start(self, *files, cwd=None):
        self.runs += 1
        self.log = open(os.path.join(self.out_dir, "brisnel-stderr-%d.txt" % self.runs), "w")
        before = set(windows("^brisnel "))
        self.child = subprocess.Popen([self.exe, *files], env=self.environment(), stderr=self.log,
                                      cwd=cwd or self.home)

        def window():
            if self.child.poll() is not None:
                self.log.flush()
                with open(self.log.name, errors="replace") as log:
                    said = log.read().strip()
                fail("brisnel ended with status %d at its start: %s" % (self.child.returncode, said))
            new = [w for w in windows("^brisnel ") if w not in before]
            return new[0] if new else None
        self.wid = wait_for("the window", window)
        geometry = dict(line.split("=") for line in run("xdotool", "getwindowgeometry", "--shell", self.wid).split())
        self.origin = (int(geometry["X"]), int(geometry["Y"]))
        self.size = (int(geometry["WIDTH"]), int(geometry["HEIGHT"]))
        if self.size != (1320, 840):
            fail("the window is %dx%d, not 1320x840" % self.size)
        self.focus()

    def alive(self):
        if self.child.poll() is not None:
            fail("brisnel ended with status %d" % self.child.returncode)

    def focus(self):
        run("xdotool", "windowfocus", "--sync", self.wid)

    def shot(self, name=None):
        """The window's pixels (RGB); saved under `name` in the output folder when given."""
        self.alive()
        path = os.path.join(self.out_dir, name or ".last-shot.png")
        x, y = self.origin
        # Under a loaded machine import now and then leaves a picture that
        # cannot be decoded; a second shot is taken before giving up.
        for attempt in range(3):
            run("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (self.size + (x, y)), "+repage", path)
            try:
                return Image.open(path).convert("RGB")
            except (OSError, SyntaxError) as error:
                if attempt == 2:
                    fail("the screenshot %s cannot be read: %s" % (path, error))
                time.sleep(0.2)

    def click(self, x, y, button=1):
        """A click at window point (x, y), held as long as a hand would, so that
        press and release reach the program in different frames."""
        self.alive()
        run("xdotool", "mousemove", "--window", self.wid, str(x), str(y))
        time.sleep(0.12)
        run("xdotool", "mousedown", str(button))
        time.sleep(0.08)
        run("xdotool", "mouseup", str(button))
        time.sleep(0.12)

    def key(self, *keys, window=None):
        self.alive()
        run("xdotool", "key", "--window", window or self.wid, *keys)

    def hold(self, *keys):
        """A chord pressed as a hand presses it: each key down in turn and
        held, then released in reverse, so that every state reaches a frame."""
        self.alive()
        for k in keys:
            run("xdotool", "keydown", "--window", self.wid, k)
            time.sleep(0.08)
        for k in reversed(keys):
            run("xdotool", "keyup", "--window", self.wid, k)
            time.sleep(0.08)

    def type(self, text, window=None):
        self.alive()
        run("xdotool", "type", "--window", window or self.wid, "--delay", "40", text)

    def wait_screen(self, what, check, seconds=20.0):
        """Polls screenshots until check(image) is true; the image."""
        found = []

        def look():
            image = self.shot()
            if check(image):
                found.append(image)
                return True
            return False
        wait_for(what, look, seconds, every=0.1)
        return found[0]

    def click_until(self, x, y, what, check, tries=4, seconds=5.0):
        """Clicks at (x, y) until a screenshot passes check(image); the image.
        On a loaded machine a click now and then reaches no frame, so one that
        shows nothing within `seconds` is given again. Only for clicks that
        open something, where a second click is harmless while nothing shows."""
        for attempt in range(tries):
            if attempt:
                # What the last click opened may wait for a frame that no
                # event brought: a small move of the pointer brings frames
                # before another click could close it again.
                run("xdotool", "mousemove", "--window", self.wid, str(x + 1), str(y + 1))
                time.sleep(0.3)
                image = self.shot()
                if check(image):
                    return image
            self.click(x, y)
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                image = self.shot()
                if check(image):
                    return image
                time.sleep(0.1)
        fail("timed out waiting for " + what)

    def stop(self):
        if self.child and self.child.poll() is None:
            self.child.terminate()
            try:
                self.child.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.child.kill()
                self.child.wait()
        if self.child:
            self.log.close()
        self.child = None

    def remove_home(self):
        if self.own_home:
            shutil.rmtree(self.home, ignore_errors=True)
