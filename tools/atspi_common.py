"""What tools/atspi_check.py and tools/atspi_dump.py share: starting the
program on the accessibility bus, finding its main window and walking its
tree of accessible nodes."""

import contextlib
import os
import subprocess
import time

import pyatspi
from gi.repository import GLib


def pump(seconds):
    """Runs the main loop for a while so that events arrive."""
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while time.monotonic() < end:
        while ctx.iteration(False):
            pass
        time.sleep(0.02)


def find_app(name, timeout=60):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name.lower() == name.lower():
                return app
        pump(0.25)
    return None


def walk(acc, depth=0):
    """Every node below acc, acc first, with its depth."""
    yield acc, depth
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def value_of(acc):
    try:
        return acc.queryValue().currentValue
    except NotImplementedError:
        return None


def text_of(acc):
    try:
        return acc.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def centre(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


@contextlib.contextmanager
def main_window(tool, program, args=(), **popen):
    """Starts the program (with `args` on its command line) with accessibility
    on, waits for it on the bus and yields (application, main window,
    process); ends the program after."""
    env = dict(popen.pop("env", os.environ), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([program, *args], env=env, **popen)
    try:
        app = find_app("vantrel")
        if app is None:
            raise SystemExit(f"{tool}: the program did not appear on the accessibility bus")
        pump(1.5)
        frame = next(w for w in app if w is not None and w.name.startswith("Vantrel"))
        yield app, frame, proc
    finally:
        if proc.poll() is None:
            proc.terminate()
            proc.wait(timeout=10)


def report(tool, failures):
    for f in failures:
        print("FAIL: " + f)
    print(f"{tool}: " + ("failed" if failures else "ok"))
    return 1 if failures else 0
