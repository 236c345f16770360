#!/usr/bin/env python3
"""Time from a synthetic pointer event to the first repaint of a window, as the X server sees it.

Usage: first-repaint.py WINDOW-ID (hover|click|wheel) X,Y [X,Y...] [--away X,Y] [--repeat N]

Points are screen coordinates, taken in turn. "hover" moves the pointer from the resting point
(--away, default 5,5) onto the next point; "click" moves onto the next point, waits, then presses
and releases the first button there (alternate two tab rows to time tab switches); "wheel" moves
onto the next point, waits, then turns the wheel one notch, down and up in turn. Before each
event the window has stopped drawing for 0.4 s. The input goes through XTEST and the repaint is
the first XDamage report on the window after it, so the figure includes Qt's input handling,
the rebuild, the paint and the push to the server. Prints one JSON line: every sample in
milliseconds, the median and the largest. Uses only libX11, libXtst and libXdamage (ctypes).
"""
import ctypes
import ctypes.util
import json
import select
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
xdamage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")

x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
xdamage.XDamageCreate.restype = ctypes.c_ulong
xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
xdamage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]

REPORT_RAW_RECTANGLES = 0  # XDamageReportRawRectangles
DAMAGE_NOTIFY = 0


class Rectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("area", Rectangle), ("geometry", Rectangle)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", DamageNotify), ("pad", ctypes.c_long * 24)]


def main():
    args = sys.argv[1:]

    def option(name, default):
        if name not in args:
            return default
        at = args.index(name)
        value = args[at + 1]
        del args[at:at + 2]
        return value

    repeat = int(option("--repeat", "10"))
    region = option("--region", None)
    region = tuple(int(v) for v in region.split(",")) if region else None
    away = tuple(int(v) for v in option("--away", "5,5").split(","))
    window = int(args[0], 0)
    kind = args[1]
    points = [tuple(int(v) for v in p.split(",")) for p in args[2:]]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("first-repaint: cannot open the display")
    base, error = ctypes.c_int(), ctypes.c_int()
    if not xdamage.XDamageQueryExtension(display, ctypes.byref(base), ctypes.byref(error)):
        sys.exit("first-repaint: the X server has no DAMAGE extension")
    damage = xdamage.XDamageCreate(display, window, REPORT_RAW_RECTANGLES)
    fd = x11.XConnectionNumber(display)
    event = Event()

    def counts():
        if event.type != base.value + DAMAGE_NOTIFY:
            return False
        if not region:
            return True
        a = event.damage.area
        rx, ry, rw, rh = region
        return a.x < rx + rw and rx < a.x + a.width and a.y < ry + rh and ry < a.y + a.height

    def drain(quiet, longest=2.0):
        """Takes damage reports until none came for `quiet` seconds, or `longest` passed."""
        start = time.perf_counter()
        while True:
            x11.XFlush(display)
            while x11.XPending(display):
                x11.XNextEvent(display, ctypes.byref(event))
            left = longest - (time.perf_counter() - start)
            if left <= 0 or not select.select([fd], [], [], min(quiet, left))[0]:
                return

    def first_damage(start, timeout=2.0):
        while True:
            x11.XFlush(display)
            while x11.XPending(display):
                x11.XNextEvent(display, ctypes.byref(event))
                if counts():
                    return (time.perf_counter() - start) * 1000
            left = timeout - (time.perf_counter() - start)
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                return None

    samples = []
    for i in range(repeat):
        x, y = points[i % len(points)]
        xtst.XTestFakeMotionEvent(display, -1, *(away if kind == "hover" else (x, y)), 0)
        x11.XSync(display, 0)
        drain(0.4)
        start = time.perf_counter()
        if kind == "hover":
            xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
        else:
            button = (5 if i % 2 == 0 else 4) if kind == "wheel" else 1
            xtst.XTestFakeButtonEvent(display, button, 1, 0)
            xtst.XTestFakeButtonEvent(display, button, 0, 0)
        x11.XFlush(display)
        took = first_damage(start)
        if took is not None:
            samples.append(round(took, 2))
        drain(0.4)
    ordered = sorted(samples)
    print(json.dumps({"kind": kind, "samples": samples,
                      "median": ordered[len(ordered) // 2] if ordered else None,
                      "max": ordered[-1] if ordered else None}))


if __name__ == "__main__":
    main()
