#!/usr/bin/python3
"""The dashboard walked with the keyboard alone, read over AT-SPI as a screen reader reads it.

Runs the built program on its own X display, session bus and accessibility bus, presses Tab,
Shift+Tab and the arrows through the real accessibility stack, and checks what holds the focus:
the top bar and the sidebar form one order, the sidebar's rows are page tabs and the segments
radio buttons whose checked state follows the arrows together with the focus.

usage: KeyboardWalkAtspi.py TARNWICK_EXECUTABLE
Exits 77 (skipped) when Xvfb, the accessibility bus or pyatspi is missing."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def skip(why):
    print(f"skipped: {why}")
    sys.exit(SKIPPED)


def wait_for(what, check, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = check()
        if found:
            return found
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}")


def start_display(processes):
    """An Xvfb on a display number it picks itself."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1440x900x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(server)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise AssertionError("Xvfb did not start")
        number += chunk
    os.close(read)
    return ":" + number.decode().strip()


def start_bus(processes):
    out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1", "--nopidfile"],
                         capture_output=True, text=True, check=True).stdout.split("\n")
    processes.append(int(out[1]))
    return out[0]


class Walk:
    def __init__(self, pyatspi, app):
        self.pyatspi = pyatspi
        self.app = app
        self.transcript = []

    def focused(self):
        """(role, name, states) of the element that holds the focus, or None."""
        found = []

        def visit(acc):
            if len(found) or acc is None:
                return
            states = acc.getState()
            if states.contains(self.pyatspi.STATE_FOCUSED) and acc.getRoleName() not in ("filler", "frame", "window"):
                names = {self.pyatspi.stateToString(s) for s in states.getStates()}
                found.append((acc.getRoleName(), acc.name, names))
                return
            for i in range(acc.childCount):
                visit(acc.getChildAtIndex(i))

        try:
            visit(self.app)
        except Exception:  # an element that left while it was read
            return None
        return found[0] if found else None

    def key(self, keysym, label):
        before = self.focused()
        self.pyatspi.Registry.generateKeyboardEvent(keysym, None, self.pyatspi.KEY_SYM)
        try:
            now = wait_for(f"focus to move on {label}", lambda: (lambda f: f if f and f != before else None)(self.focused()),
                           10)
        except AssertionError:
            now = self.focused()
        role, name, states = now if now else ("", "(nothing)", set())
        shown = [s for s in ("checked", "selected") if s in states]
        self.transcript.append(f"{label}: {name} {role}" + (" " + " ".join(shown) if shown else ""))
        return now


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    executable = sys.argv[1]
    if not shutil.which("Xvfb") or not shutil.which("dbus-daemon") or not os.path.exists(LAUNCHER):
        skip("Xvfb, dbus-daemon or the accessibility bus launcher is missing")
    processes = []
    home = tempfile.mkdtemp(prefix="tarnwick-atspi-")
    try:
        display = start_display(processes)
        bus = start_bus(processes)
        os.environ.update({"DISPLAY": display, "DBUS_SESSION_BUS_ADDRESS": bus})
        processes.append(subprocess.Popen([LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL))
        wait_for("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], capture_output=True).returncode == 0, 20)
        try:
            import pyatspi
        except ImportError:
            skip("pyatspi is missing")
        runtime = os.path.join(home, "run")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   TZ="UTC", LANG="C.UTF-8")
        processes.append(subprocess.Popen([executable, "--dashboard", "--no-status-item"], env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

        def application():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.name == "Tarnwick":
                    for i in range(app.childCount):
                        window = app.getChildAtIndex(i)
                        if window is not None and window.name == "Tarnwick" and window.childCount:
                            return app
            return None

        app = wait_for("the dashboard on the accessibility bus", application, 90)
        walk = Walk(pyatspi, app)
        tab, backtab, right = 0xff09, 0xfe20, 0xff53

        # Round the window from the sidebar's first row.
        wait_for("the first stop", lambda: walk.key(tab, "Tab") and walk.focused()[1] == "Overview", 60)
        overview = walk.focused()
        assert overview[0] == "page tab" and "selected" in overview[2], overview
        visited = []
        for _ in range(80):
            now = walk.key(tab, "Tab")
            visited.append(now)
            if now and now[1] == "Overview":
                break
        names = [v[1] if v else None for v in visited]
        assert names[-1] == "Overview", names
        assert None not in names, names
        both = next(v for v in visited if v[1] == "Both")
        assert both[0] == "radio button" and "checked" in both[2], both
        assert names.index("Sync") == len(names) - 2, names  # the bar's last stop, then the sidebar
        for row in ("Deals", "Models", "History", "Settings"):
            found = next(v for v in visited if v[1] == row)
            assert found[0] == "page tab" and "selected" not in found[2], found
        assert walk.key(backtab, "Shift+Tab")[1] == "Sync"

        # The arrows move the selection and the focus together.
        for _ in range(10):
            if walk.focused()[1] == "Both":
                break
            walk.key(backtab, "Shift+Tab")
        codex = walk.key(right, "Right")
        assert codex[0] == "radio button" and codex[1] == "Codex" and "checked" in codex[2], codex
        print("\n".join(walk.transcript))
    finally:
        for process in reversed(processes):
            if isinstance(process, int):
                try:
                    os.kill(process, 15)
                except ProcessLookupError:
                    pass
            else:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
