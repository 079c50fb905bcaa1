#!/usr/bin/python3
"""Starting the real pelterra executable as a user does: its command line, and a second start.

Usage: launch_xvfb_test.py PROGRAM_FOLDER

Runs in a test session (an X display, a D-Bus session bus with the accessibility bus). The program
runs from a fresh copy of PROGRAM_FOLDER.

- The options answer without a display: --help and -h print the usage and exit 0, --version
  prints the name and version and exits 0, an unknown option is told on standard error with exit
  status 1. No window opens for any of them.
- A second start while the program runs raises the running window and exits 0: one program, one
  window, and the data never open twice.
- In German (LANGUAGE=de), the options' help and the window's menus and buttons are German.
"""

import os
import subprocess
import sys
import tempfile
import time
import traceback

from pelterra_driver import (Atspi, Failure, Program, Role, find_all, fresh_program_folder,
                             wait_for)


def run_without_display(program, *arguments):
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run([program, *arguments], env=environment, capture_output=True, text=True,
                          timeout=60, check=False)


def check(condition, what):
    if not condition:
        raise Failure(what)


def command_line(program):
    for option in ("--help", "-h"):
        done = run_without_display(program, option)
        check(done.returncode == 0, f"{option}: exit status {done.returncode}: {done.stderr}")
        check("--report=FILE" in done.stdout and "--version" in done.stdout,
              f"{option} shows the options: {done.stdout!r}")
    done = run_without_display(program, "--version")
    check(done.returncode == 0, f"--version: exit status {done.returncode}: {done.stderr}")
    check(done.stdout.startswith("Pelterra ") and done.stdout.strip() != "Pelterra",
          f"--version names the program and its version: {done.stdout!r}")
    done = run_without_display(program, "--bogus")
    check(done.returncode == 1, f"--bogus: exit status {done.returncode}")
    check("Unknown option --bogus" in done.stderr, f"--bogus is told: {done.stderr!r}")
    check(done.stdout == "", f"nothing on standard output for --bogus: {done.stdout!r}")


def in_german(program, folder, log_path):
    german = {"LANGUAGE": "de", "LC_ALL": "C.UTF-8"}
    saved = {name: os.environ.get(name) for name in german}
    os.environ.update(german)
    try:
        done = run_without_display(program, "--help")
        check("Die Version des Programms anzeigen und beenden" in done.stdout,
              f"--help in German: {done.stdout!r}")
        first = Program(folder, log_path).start()
        try:
            for role, name in ((Role.MENU, "Datei"), (Role.MENU, "Informationen"),
                               (Role.PUSH_BUTTON, "Weiter"),
                               (Role.PUSH_BUTTON, "Links hinzufügen")):
                check(find_all(first.app, role, name), f"a {role} named {name!r} in German")
        finally:
            first.kill()
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


def second_start(folder, log_path):
    first = Program(folder, log_path).start()
    try:
        frame = first.main_window()
        started = time.monotonic()
        with open(log_path, "ab") as log:
            second = subprocess.run([os.path.join(folder, "pelterra")], stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=subprocess.STDOUT, timeout=60, check=False)
        check(second.returncode == 0, f"the second start exits 0, not {second.returncode}")
        check(time.monotonic() - started < 20, "the second start hands over at once")
        first.check_running()
        frames = find_all(first.app, Role.FRAME, "Pelterra", showing=True)
        check(len(frames) == 1, f"one main window, not {len(frames)}")
        wait_for(lambda: frame.get_state_set().contains(Atspi.StateType.ACTIVE),
                 "the running window to be raised and active")
    finally:
        first.kill()


def main():
    program_folder = sys.argv[1]
    with tempfile.TemporaryDirectory() as temp:
        folder = fresh_program_folder(program_folder, temp)
        for name in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"):
            os.environ[name] = os.path.join(temp, name.lower())
        log_path = os.path.join(temp, "program.log")
        try:
            command_line(os.path.join(folder, "pelterra"))
            second_start(folder, log_path)
            in_german(os.path.join(folder, "pelterra"), folder, log_path)
        except Exception:  # pylint: disable=broad-except
            traceback.print_exc()
            if os.path.exists(log_path):
                with open(log_path, encoding="utf-8", errors="replace") as log:
                    print("--- the program's output ---\n" + log.read())
            return 1
    print("launch: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
