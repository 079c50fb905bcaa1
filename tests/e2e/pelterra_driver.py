"""Drives the real Pelterra program as a user would.

Controls are found on the accessibility bus (AT-SPI) by role and accessible name. Buttons and
menus are clicked with the real mouse (XTest, through xdotool) at the place where the control is
shown; text boxes are typed into through their editable text; list entries are chosen through the
list's selection. Every wait polls for a condition with a generous deadline.
"""

import os
import shutil
import signal
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Generous deadlines for a slow, busy machine.
WAIT_SECONDS = 90

Role = Atspi.Role


class Failure(Exception):
    """A step of the road did not go as a user expects."""


# The program run whose end, while it is expected to run, fails every wait at once.
_watched = None


def wait_for(condition, what, timeout=WAIT_SECONDS, interval=0.2):
    """Polls `condition` until it returns something true and returns that; fails after `timeout`
    seconds, naming `what` was awaited. Accessibility errors while polling count as not yet."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        if _watched is not None:
            _watched.check_running()
        try:
            result = condition()
            if result:
                return result
        except gi.repository.GLib.Error as error:
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error.message})" if last_error else ""
            raise Failure(f"waited {timeout} s for {what}{detail}")
        time.sleep(interval)


def _children(accessible):
    count = accessible.get_child_count()
    for i in range(count):
        child = accessible.get_child_at_index(i)
        if child is not None:
            yield child


def find_all(root, role=None, name=None, showing=False):
    """Every accessible under `root` (itself included) with `role` and `name`, in tree order."""
    found = []
    stack = [root]
    while stack:
        accessible = stack.pop()
        try:
            matches = (role is None or accessible.get_role() == role) and (
                name is None or accessible.get_name() == name)
            if matches and showing:
                matches = accessible.get_state_set().contains(Atspi.StateType.SHOWING)
            children = list(_children(accessible))
        except gi.repository.GLib.Error:
            continue  # gone while the walk went on: a page that changed, a menu that closed
        if matches:
            found.append(accessible)
        stack.extend(reversed(children))
    return found


def find(root, role, name, what=None, timeout=WAIT_SECONDS):
    """Waits for the one showing accessible under `root` with `role` and `name`."""
    label = what or f"{Atspi.role_get_name(role)} \"{name}\""

    def one():
        matches = find_all(root, role, name, showing=True)
        return matches[0] if matches else None

    return wait_for(one, label, timeout)


def click(accessible):
    """Clicks the middle of the control with the first mouse button."""
    def place():
        if not accessible.get_state_set().contains(Atspi.StateType.SHOWING):
            return None
        rect = Atspi.Component.get_extents(accessible, Atspi.CoordType.SCREEN)
        return rect if rect.width > 0 and rect.height > 0 else None

    rect = wait_for(place, f"\"{accessible.get_name()}\" to be shown")
    x, y = rect.x + rect.width // 2, rect.y + rect.height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True,
                   timeout=WAIT_SECONDS)


def type_text(accessible, text):
    """Replaces the contents of an editable text box with `text`."""
    if not Atspi.EditableText.set_text_contents(accessible, text):
        raise Failure(f"the text box \"{accessible.get_name()}\" refused the text {text!r}")


def text_of(accessible):
    return Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))


def table_rows(table):
    """The texts of a single-column list's entries, in order."""
    return [cell.get_name() for cell in _children(table) if cell.get_role() == Role.TABLE_CELL]


def selected_row(table):
    """The text of the list's selected entry, or None."""
    if Atspi.Selection.get_n_selected_children(table) == 0:
        return None
    return Atspi.Selection.get_selected_child(table, 0).get_name()


def select_row(table, text):
    """Selects the list's entry whose text is `text`."""
    rows = table_rows(table)
    if text not in rows:
        raise Failure(f"the list \"{table.get_name()}\" has no entry {text!r} (it has {rows})")
    if selected_row(table) == text:
        return
    Atspi.Table.add_row_selection(table, rows.index(text))
    wait_for(lambda: selected_row(table) == text,
             f"the entry {text!r} to be selected in the list \"{table.get_name()}\"")


class Program:
    """One run of the pelterra executable, in a process group of its own, and its windows."""

    def __init__(self, folder, log_path):
        self.folder = folder
        self.log_path = log_path
        self.process = None
        self.app = None

    def start(self):
        global _watched
        Atspi.set_timeout(20000, 60000)
        with open(self.log_path, "ab") as log:
            self.process = subprocess.Popen(
                [os.path.join(self.folder, "pelterra")], stdin=subprocess.DEVNULL,
                stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        _watched = self
        self.app = wait_for(self._find_application,
                            "the program's main window to appear on the accessibility bus")
        return self

    def check_running(self):
        if self.process.poll() is not None:
            raise Failure(f"the program ended unexpectedly, with status {self.process.returncode}")

    def _find_application(self):
        desktop = Atspi.get_desktop(0)
        for application in _children(desktop):
            try:
                if application.get_process_id() != self.process.pid:
                    continue
            except gi.repository.GLib.Error:
                continue  # an application that has ended since the list was read
            if find_all(application, Role.FRAME, "Pelterra", showing=True):
                return application
        return None

    def _windows(self, role, title):
        return [window for window in _children(self.app)
                if window.get_role() == role and window.get_name() == title
                and window.get_state_set().contains(Atspi.StateType.SHOWING)]

    def window(self, role, title, timeout=WAIT_SECONDS):
        """The program's showing top-level window of `role` titled `title`."""
        return wait_for(lambda: next(iter(self._windows(role, title)), None),
                        f"the window \"{title}\"", timeout)

    def main_window(self):
        return self.window(Role.FRAME, "Pelterra")

    def dialog(self, title):
        return self.window(Role.DIALOG, title)

    def wait_closed(self, role, title):
        wait_for(lambda: not self._windows(role, title),
                 f"the window \"{title}\" to close")

    def menu(self, menu_name, item_name):
        """Opens the menu `menu_name` of the main window and chooses `item_name`."""
        frame = self.main_window()
        click(find(frame, Role.MENU, menu_name))
        click(find(frame, Role.MENU_ITEM, item_name))

    def wait_exit(self, timeout=WAIT_SECONDS):
        """Waits for the program to end, as it should now; returns its exit status."""
        global _watched
        _watched = None
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout} s") from None

    def kill(self):
        """Ends the program's process group, if it still runs."""
        global _watched
        _watched = None
        if self.process is not None and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait(30)


def fresh_program_folder(source, parent):
    """A copy of the program folder `source` under `parent`, as newly installed: no items and no
    added links. Returns its path."""
    target = os.path.join(parent, "Pelterra")
    shutil.copytree(source, target, ignore=shutil.ignore_patterns("Info", "addedlinks.txt"))
    os.mkdir(os.path.join(target, "Info"))
    open(os.path.join(target, "addedlinks.txt"), "wb").close()
    return target
