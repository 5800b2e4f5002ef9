#!/usr/bin/env python3
"""What a screen reader hears of Vantrel's disc window, through AT-SPI.

Starts the program with a disc project on its command line, finds the disc
window on the accessibility bus and checks it as a screen reader needs it:

- every node a person acts on has a name;
- every cell of the titles table says its row and what it holds beside its
  figure ("Title set 1, title 1, audio track 1: AC-3 448 kbit/s, English"),
  a column header its column;
- the arrow keys in the table announce the cell they reach by that text.

Prints what it read, and exits non-zero when one of these fails; 77
(skipped) where Xvfb, dbus-run-session or pyatspi is missing. It runs
itself on a display and a session bus of its own, as ctest runs it:

    /usr/bin/python3 tools/atspi_disc.py build/app/vantrel docs/disc-example.json
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
INNER = "VANTREL_ATSPI_INNER"


def own_display_and_bus():
    """Runs this script again on an X display and a session bus of its own."""
    for tool in ("Xvfb", "dbus-run-session"):
        if shutil.which(tool) is None:
            print(f"atspi_disc: skipped, {tool} is not installed")
            sys.exit(SKIPPED)
    try:
        import pyatspi  # noqa: F401  (only whether it is there)
    except ImportError:
        print("atspi_disc: skipped, python3-pyatspi is not installed")
        sys.exit(SKIPPED)
    # Xvfb takes a free display itself and says which (-displayfd): the plain
    # and the sanitizer build's runs start together, and xvfb-run -a gave
    # both the same one.
    # -noreset: without it the server starts over when its last client leaves
    # (the accessibility bus's launcher looks at the display and goes), and
    # a program connecting then is refused. The pipe stays open to the end,
    # so that nothing the server writes to it later ends it.
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                               "-noreset", "-nolisten", "tcp"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    if not number.strip():
        server.kill()
        print("atspi_disc: Xvfb did not start")
        sys.exit(1)
    # On the X display, whatever platform the tests around it run on: the
    # offscreen one has no accessibility bus.
    env = dict(os.environ, DISPLAY=":" + number.strip().decode(), QT_QPA_PLATFORM="xcb",
               **{INNER: "1"})
    try:
        status = subprocess.call(["dbus-run-session", "--", sys.executable,
                                  os.path.abspath(__file__), *sys.argv[1:]], env=env)
    finally:
        server.terminate()
        server.wait()
        os.close(read)
    sys.exit(status)


if __name__ == "__main__" and not os.environ.get(INNER):
    own_display_and_bus()

import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

from atspi_common import centre, main_window, pump, report, walk  # noqa: E402

XK_DOWN, XK_RIGHT, XK_HOME = 0xFF54, 0xFF53, 0xFF50
TABLE_ROLES = {pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE}
# Roles of the nodes a person acts on: each must say what it is for.
ACTIONABLE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SLIDER, pyatspi.ROLE_LINK,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
    pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_PROGRESS_BAR,
}
HEADER_ROLES = {pyatspi.ROLE_TABLE_COLUMN_HEADER, pyatspi.ROLE_COLUMN_HEADER}
# A cell's row: a title set, or a title (of a disc of one title set, or of one
# of several).
ROW = re.compile(r"^(Title set \d+(, title \d+)?|Title \d+)(,|:|$)")
# The feature of the example: two tracks in one cell, each with its codec,
# rate and language.
FEATURE_AUDIO = re.compile(r"^Title set 1, title 1, audio track 1: AC-3 [^;]*448 kbit/s[^;]*, "
                           r"English; audio track 2: MP2 [^;]*224 kbit/s[^;]*, German$")


def wait_for(find, seconds=30):
    """What `find` returns once it returns something, or None."""
    for _ in range(int(seconds / 0.25)):
        found = find()
        if found:
            return found
        pump(0.25)
    return None


def labelled(acc):
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            target = relation.getTarget(0)
            if target is not None and target.name.strip():
                return True
    return False


def table_of(window):
    return next((a for a, _ in walk(window) if a.getRole() in TABLE_ROLES), None)


def disc_window(app):
    """The frame that holds the titles table, once it shows its titles."""
    for window in app:
        if window is None:
            continue
        table = table_of(window)
        if table is not None and any(c.getRole() == pyatspi.ROLE_TABLE_CELL and c.name
                                     for c, _ in walk(table)):
            return window
    return None


def press(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    pump(0.3)


def check_names(window, failures):
    print("== Nodes a person acts on ==")
    for acc, _ in walk(window):
        role = acc.getRole()
        if role not in ACTIONABLE or role == pyatspi.ROLE_TABLE_CELL:
            continue
        if not acc.getState().contains(pyatspi.STATE_SHOWING):
            continue
        print(f"  {acc.getRoleName():14} {acc.name!r}")
        # A list says its entry; its caption comes from its label.
        if not acc.name.strip() and not (role == pyatspi.ROLE_COMBO_BOX and labelled(acc)):
            failures.append(f"unnamed {acc.getRoleName()}")


def check_cells(table, failures):
    print("\n== The titles table ==")
    cells = [a for a, _ in walk(table) if a.getRole() == pyatspi.ROLE_TABLE_CELL]
    headers = [a for a, _ in walk(table) if a.getRole() in HEADER_ROLES]
    print("  headers: " + ", ".join(repr(h.name) for h in headers))
    if not headers or any(not h.name.strip() for h in headers):
        failures.append("a column header has no name")
    for cell in cells:
        print(f"  {cell.name!r}")
        if not ROW.match(cell.name):
            failures.append(f"a cell does not say its row: {cell.name!r}")
    if not any(FEATURE_AUDIO.match(c.name) for c in cells):
        failures.append("the feature's audio cell does not read its two tracks")
    return cells


def check_arrows(table, cells, failures):
    """Clicks the first cell, then Down and Right: what is announced."""
    heard = []

    def listener(event):
        try:
            source = event.any_data if event.type.startswith("object:active-descendant") \
                else event.source
            if source is not None and source.getRole() == pyatspi.ROLE_TABLE_CELL:
                heard.append((event.type, source.name))
        except (AttributeError, GLib.Error):
            pass  # gone before it could be asked

    for kind in ("object:active-descendant-changed", "object:state-changed:focused", "focus:"):
        pyatspi.Registry.registerEventListener(listener, kind)
    x, y = centre(cells[0])
    pyatspi.Registry.generateMouseEvent(x, y, "b1c")
    pump(0.8)
    print("\n== Announced while moving through the table ==")
    for keysym, key in ((XK_DOWN, "Down"), (XK_RIGHT, "Right")):
        heard.clear()
        press(keysym)
        pump(0.5)
        for kind, name in heard:
            print(f"  {key}: {kind} {name!r}")
        if not heard:
            failures.append(f"{key} in the table announced no cell")
        elif not ROW.match(heard[-1][1]):
            failures.append(f"{key} announced a cell that does not say its row: {heard[-1][1]!r}")
    for kind in ("object:active-descendant-changed", "object:state-changed:focused", "focus:"):
        pyatspi.Registry.deregisterEventListener(listener, kind)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    program = os.path.abspath(args[0] if args else "build/app/vantrel")
    project = os.path.abspath(args[1] if len(args) > 1 else "docs/disc-example.json")
    home = tempfile.mkdtemp(prefix="atspi-disc-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home)
    failures = []
    with main_window("atspi_disc", program, args=[project], env=env, cwd=home) as (app, _, _p):
        window = wait_for(lambda: disc_window(app))
        if window is None:
            failures.append("no disc window with titles appeared")
            return report("atspi_disc", failures)
        print(f"window: {window.name!r}\n")
        check_names(window, failures)
        table = table_of(window)
        cells = check_cells(table, failures)
        if cells:
            check_arrows(table, cells, failures)
        shutil.rmtree(home, ignore_errors=True)
    return report("atspi_disc", failures)


if __name__ == "__main__":
    sys.exit(main())
