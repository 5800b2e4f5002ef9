#!/usr/bin/env python3
"""Everything a screen reader finds in Vantrel's main window, through AT-SPI.

Starts the program, prints every node of the main window's accessibility tree
(role, name, value), enters a project (DVD-5, two hours of video) and prints
the spin buttons again with their values, then asks for a What's-this note
(Shift+F1 and a click on the video hours) and prints what was announced when
it opened and when Tab moved the focus into the next spin edit. Exits non-zero when a node that a person acts on has no name, a
spin edit does not read as one spin button with its value, the focus does
not land on a spin button, or the note is not announced with its text.

Needs Debian's python3-pyatspi, at-spi2-core and xdotool; run it on its own
display and session bus:

    xvfb-run -a dbus-run-session -- /usr/bin/python3 tools/atspi_dump.py build/app/vantrel
"""

import os
import subprocess
import sys
import tempfile

import pyatspi
from gi.repository import GLib

from atspi_common import centre, main_window, pump, report, text_of, value_of, walk

# Roles of the nodes a person acts on: each must say what it is for.
ACTIONABLE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_LINK, pyatspi.ROLE_PAGE_TAB,
}


def line(acc, depth=0):
    text = f"{'  ' * depth}{acc.getRoleName()}: {acc.name!r}"
    value = value_of(acc)
    if value is not None:
        text += f" value={value:g}"
    return text


def labelled(acc):
    """The name of the label a control is labelled by, if any."""
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            target = relation.getTarget(0)
            if target is not None and target.name.strip():
                return target.name
    return ""


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)
    pump(0.4)


def click(acc):
    x, y = centre(acc)
    xdotool("mousemove", str(x), str(y), "click", "1")


def by_name(frame, name):
    for acc, _ in walk(frame):
        if acc.name == name:
            return acc
    raise SystemExit(f"atspi_dump: no node named {name!r}")


def dump_tree(frame, failures):
    print("== The main window's tree: role, name, value ==")
    for acc, depth in walk(frame):
        print(line(acc, depth))
        role = acc.getRole()
        if role in ACTIONABLE and not acc.name.strip():
            # A list says its entry; its caption comes from its label.
            if role == pyatspi.ROLE_COMBO_BOX and labelled(acc):
                continue
            failures.append(f"unnamed {acc.getRoleName()} at depth {depth}")


def dump_spin_buttons(frame, failures):
    spins = [acc for acc, _ in walk(frame) if acc.getRole() == pyatspi.ROLE_SPIN_BUTTON]
    for acc in spins:
        value = value_of(acc)
        text = text_of(acc)
        print(f"  {acc.name!r}: value={value:g} text={text!r} children={acc.childCount}")
        if value is None or acc.childCount != 0:
            failures.append(f"spin button {acc.name!r} has no value or has parts of its own")
    return spins


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    program = os.path.abspath(args[0] if args else "build/app/vantrel")
    home = tempfile.mkdtemp(prefix="atspi-dump-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home)
    failures = []
    with main_window("atspi_dump", program, env=env, cwd=home) as (_, frame, _proc):
        print(f"window: {frame.name!r}\n")
        dump_tree(frame, failures)

        unnamed = len(failures)
        actionable = sum(1 for acc, _ in walk(frame) if acc.getRole() in ACTIONABLE)
        print(f"\n{actionable} nodes a person acts on, {unnamed} of them without a name")

        # A project, typed as a user does: DVD-5, then two hours of video.
        combo = next(acc for acc, _ in walk(frame) if acc.getRole() == pyatspi.ROLE_COMBO_BOX)
        click(combo)
        xdotool("key", "Down", "Return")
        click(by_name(frame, "Total Video Time: hours"))
        xdotool("key", "ctrl+a", "2")
        pump(1.0)
        print("\n== Spin buttons after DVD-5, two hours ==")
        spins = dump_spin_buttons(frame, failures)
        hours = by_name(frame, "Total Video Time: hours")
        if value_of(hours) != 2:
            failures.append("the video hours do not read 2")
        print(f"{len(spins)} spin buttons")

        heard = []

        def listener(event):
            source = event.source
            try:
                heard.append((event.type, event.detail1, source.getRoleName(), source.name))
            except (AttributeError, GLib.Error):
                pass  # gone before it could be asked

        for kind in ("object:state-changed:showing", "object:state-changed:focused",
                     "window:create", "window:activate"):
            pyatspi.Registry.registerEventListener(listener, kind)

        # Tab from the video hours to the minutes: what the focus lands on.
        xdotool("key", "Tab")
        pump(0.8)
        print("\n== Announced when Tab moved the focus on ==")
        for kind, detail, role, name in heard:
            print(f"  {kind}({detail}) {role}: {name!r}")
        focused = [h for h in heard if h[0].endswith("focused") and h[1] == 1]
        if not focused or focused[-1][2:] != ("spin button", "Total Video Time: minutes"):
            failures.append("the focus did not land on the minutes as a spin button")
        heard.clear()

        # What's this: Shift+F1, then a click on the control.
        xdotool("key", "shift+F1")
        click(hours)
        pump(1.5)
        print("\n== Announced when the What's-this note opened ==")
        for kind, detail, role, name in heard:
            print(f"  {kind}({detail}) {role}: {name!r}")
        notes = [h for h in heard if h[2] == "tool tip" and h[0].endswith("showing") and h[1] == 1]
        if not notes or not notes[-1][3].strip():
            failures.append("no tool tip with its text was announced")
        xdotool("key", "Escape")
    return report("atspi_dump", failures)


if __name__ == "__main__":
    sys.exit(main())
