#!/usr/bin/env python3
"""What a screen reader hears of Vantrel's main window, through AT-SPI.

Starts the program, finds its main window on the accessibility bus, prints
every control with its role, name and value, enters a project with key
events (DVD-5, two hours of video) and prints the announcements that the
recalculation raised and the LEDs and the gauge afterwards. Exits non-zero
when a focusable control has no name or a figure does not follow.

With --open-help-and-exit it only opens the help from the Help button's
menu, checks that the help window shows topics, and ends the program with
its Exit button, as tools/install_check.sh does for an installed copy.

Needs Debian's python3-pyatspi and at-spi2-core; run it on its own display
and session bus:

    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 xvfb-run -a dbus-run-session -- \\
        /usr/bin/python3 tools/atspi_check.py build/app/vantrel
"""

import subprocess
import sys

import pyatspi

from atspi_common import main_window, pump, report, value_of, walk

XK_DOWN, XK_RETURN, XK_ESCAPE = 0xFF54, 0xFF0D, 0xFF1B
FIGURE_ROLES = {pyatspi.ROLE_PROGRESS_BAR, pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC}


def describe(acc):
    value = value_of(acc)
    text = f"{acc.getRoleName():14} {acc.name!r}"
    if value is not None:
        text += f" value={value:g}"
    return text


def by_name(frame, start):
    for acc, _ in walk(frame):
        if acc.name.startswith(start):
            return acc
    raise SystemExit(f"no control named {start!r}")


def click(acc):
    """A left click in the middle of the control, as the pointer makes it."""
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")
    pump(0.5)


def press(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    pump(0.3)


def frames(app):
    return [w for w in app if w is not None]


def open_help_and_exit(app, frame):
    """Help from the Help button's menu, then the Exit button; failures."""
    failures = []
    # The menu drops from the strip at the button's right edge; its first
    # entry is Contents.
    button = by_name(frame, "Help").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(button.x + button.width - 6,
                                        button.y + button.height // 2, "b1c")
    pump(0.8)
    press(XK_DOWN)
    press(XK_RETURN)
    pump(1.5)
    names = [w.name for w in frames(app)]
    print(f"windows: {names}")
    help_window = next((w for w in frames(app) if w.name.startswith("Help Topics")), None)
    if help_window is None:
        failures.append("the help window did not open")
    else:
        texts = [a.name for a, _ in walk(help_window) if a.name]
        print(f"help window: {help_window.name!r}, {len(texts)} named parts")
        press(XK_ESCAPE)
    if any(n == "Help" for n in names):
        failures.append("a message about the help file appeared")
    exit_button = by_name(frame, "Exit")
    action = exit_button.queryAction()
    action.doAction(0)
    pump(1.0)
    return failures


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    help_only = "--open-help-and-exit" in sys.argv[1:]
    program = args[0] if args else "build/app/vantrel"
    failures = []
    with main_window("atspi_check", program) as (app, frame, proc):
        print(f"window: {frame.name!r}")
        if help_only:
            failures += open_help_and_exit(app, frame)
            try:
                proc.wait(timeout=10)
                print(f"program ended, status {proc.returncode}")
            except subprocess.TimeoutExpired:
                failures.append("the program did not end on Exit")
            return report("atspi_check", failures)

        print("\n== Focusable controls ==")
        for acc, _ in walk(frame):
            states = acc.getState()
            if (states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING)
                    and acc.getRole() != pyatspi.ROLE_LIST_ITEM):
                print("  " + describe(acc))
                if not acc.name.strip():
                    failures.append(f"unnamed focusable {acc.getRoleName()}")

        print("\n== Figures before a project ==")
        for acc, _ in walk(frame):
            if acc.getRole() in FIGURE_ROLES and acc.getState().contains(pyatspi.STATE_SHOWING):
                if "bitrate" in acc.name or acc.getRole() == pyatspi.ROLE_PROGRESS_BAR:
                    print("  " + describe(acc))

        heard = []

        def listener(event):
            source = event.source
            name = source.name if source is not None else "?"
            heard.append(f"{event.type} <{name}>")

        for kind in ("object:property-change:accessible-name",
                     "object:property-change:accessible-value", "object:value-changed"):
            pyatspi.Registry.registerEventListener(listener, kind)

        # DVD-5 is the entry after the first of the target list; the video
        # hours take "2". Clicks and keys go through the X server, as a
        # user's do.
        click(next(a for a, _ in walk(frame) if a.getRole() == pyatspi.ROLE_COMBO_BOX))
        press(XK_DOWN)
        press(XK_RETURN)
        click(by_name(frame, "Total Video Time: hours"))
        pyatspi.Registry.generateKeyboardEvent(ord("2"), None, pyatspi.KEY_SYM)
        pump(1.5)

        print("\n== Announced during the recalculation ==")
        for line in heard:
            print("  " + line)

        print("\n== Figures after DVD-5, two hours ==")
        led = by_name(frame, "Recommended bitrate")
        gauge = next(a for a, _ in walk(frame) if a.getRole() == pyatspi.ROLE_PROGRESS_BAR)
        capacity = next(a for a, _ in walk(frame) if a.name.startswith("Capacity: "))
        for acc in (led, gauge, capacity):
            print("  " + describe(acc))
        print(f"  gauge description: {gauge.description!r}")
        if not any(ch.isdigit() for ch in led.name):
            failures.append("the recommended bitrate LED says no number")
        if not value_of(gauge):
            failures.append("the gauge has no value")
        if "kbit/s, " not in gauge.description:
            failures.append("the gauge does not name its band")
        if not any("Recommended bitrate" in h for h in heard):
            failures.append("the new rate was not announced")
    return report("atspi_check", failures)


if __name__ == "__main__":
    sys.exit(main())
