"""Places and steps of 設定管理 and its profile editor, shared by the
settings tests on a virtual X display (window of 1320 by 840)."""

import json

from x11_driver import ACCENT, matches, query

HANDLE = (214, 224, 224)         # a row's handle at rest
HANDLE_X = 22                    # inside the handles, left of their dots
SAVE = (255, 23)                 # 設定を保存 in the editor's top bar
SAVE_FILL = (213, 33)            # inside that button, clear of its text
READING_OWNER = (157, 57)        # the reading editor's owner field
READING_NAME = (415, 57)         # and its name field
OUTPUT_OWNER = (210, 57)         # the output editor's 取込先システム field
OUTPUT_NAME = (496, 57)          # and its 出力設定名 field
STATUS_LINE = 35                 # how far the status line moves what follows
CHOSEN_FILL = (222, 243, 238)    # the card of the profile chosen in the pair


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


def editor_open(offset, rows=2):
    """Whether the editor shows, its top bar `offset` lower, with `rows` column rows."""
    return lambda image: (matches(image.getpixel(below(SAVE_FILL, offset)), ACCENT, 8)
                          and len(handles(image)) == rows)


def catalogue(app):
    """The stored catalogue's revision and parsed data, or None without a row."""
    rows = query(app.db, "SELECT revision, data FROM profile_catalog")
    return (int(rows[0][0]), json.loads(rows[0][1])) if rows else None


def name_profile(app, owner_field, name_field, owner, name):
    """Types the owner and the name into the open editor's fields."""
    app.click(*owner_field)
    app.type(owner)
    app.click(*name_field)
    app.type(name)
