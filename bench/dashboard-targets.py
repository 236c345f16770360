#!/usr/bin/python3
"""Where the dashboard's named elements are, over AT-SPI (the accessibility tree).

Usage: dashboard-targets.py NAME [NAME...]
Prints one JSON object: for each name found, the centre of the first showing element with that
accessible name, relative to the client area of the program's window "Tarnwick" (so the points
hold for a later run of the same window size, whatever the window manager's frame), and the
client area's size as "window". Needs the program started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
on a desktop with an accessibility bus. Exits 1 when a name is not found within 20 s.
"""
import json
import sys
import time

import pyatspi

names = sys.argv[1:]


def walk(acc, visit):
    try:
        if visit(acc) is False:
            return
        for i in range(acc.childCount):
            walk(acc.getChildAtIndex(i), visit)
    except Exception:  # an element that vanished while we read it
        pass


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def look():
    window = None
    found = {}
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != "Tarnwick":
            continue
        for i in range(app.childCount):
            top = app.getChildAtIndex(i)
            if top.name == "Tarnwick" and top.getState().contains(pyatspi.STATE_SHOWING):
                window = top
    if window is None:
        return None, found

    def visit(acc):
        if not acc.getState().contains(pyatspi.STATE_SHOWING):
            return False
        if acc.name in names and acc.name not in found:
            x, y, w, h = extents(acc)
            if w > 0 and h > 0:
                found[acc.name] = (x + w // 2, y + h // 2)

    walk(window, visit)
    return extents(window), found


deadline = time.monotonic() + 20
while True:
    frame, found = look()
    if frame and len(found) == len(names):
        break
    if time.monotonic() > deadline:
        missing = [n for n in names if n not in found] if frame else ["the window"]
        sys.exit("dashboard-targets: not found: " + ", ".join(missing))
    time.sleep(0.5)
x0, y0, width, height = frame
result = {name: [x - x0, y - y0] for name, (x, y) in found.items()}
result["window"] = [width, height]
print(json.dumps(result))
