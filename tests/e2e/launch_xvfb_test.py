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
- SIGTERM (the desktop's logout) and SIGINT end the program as "Exit" does: a download under way
  leaves neither its file nor its partial file, and the program exits 0.
- Without a session bus, where no start can hand over to another, a second start on the same
  data says so on standard error and ends with status 1; the first goes on.
"""

import fcntl
import signal

import os
import subprocess
import sys
import tempfile
import time
import traceback

from pelterra_driver import (Atspi, Failure, Program, Role, find_all, fresh_program_folder,
                             wait_for)
from test_pages import TestPages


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


def ends_on_signals(program_folder, temp, log_path):
    downloads = os.path.join(temp, "Downloads")
    os.makedirs(downloads)
    config = os.environ["XDG_CONFIG_HOME"]
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "user-dirs.dirs"), "w", encoding="utf-8") as dirs:
        dirs.write(f'XDG_DOWNLOAD_DIR="{downloads}"\n')
    with TestPages() as pages:
        folder = fresh_program_folder(program_folder, os.path.join(temp, "signals"))
        # The page shown at start sends the browser to a file that never finishes arriving.
        with open(os.path.join(folder, "pelterrahelp.html"), "w", encoding="utf-8") as page:
            page.write('<meta http-equiv="refresh" content="0; url='
                       f'{pages.url("/slow-file")}">')
        for number in (signal.SIGTERM, signal.SIGINT):
            program = Program(folder, log_path).start()
            try:
                wait_for(lambda: any(name.endswith(".wkdownload") for name in os.listdir(downloads)),
                         "a download under way")
                os.kill(program.process.pid, number)
                status = program.wait_exit()
            finally:
                program.kill()
            check(status == 0, f"{number.name} ends the program with status 0, not {status}")
            check(os.listdir(downloads) == [],
                  f"{number.name} leaves nothing of the download: {os.listdir(downloads)}")


def held_by(folder):
    """Whether a program holds the lock of the data folder `folder`."""
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        fcntl.flock(fd, fcntl.LOCK_UN)
        return False
    except BlockingIOError:
        return True
    finally:
        os.close(fd)


def one_program_without_a_session_bus(program_folder, temp, log_path):
    folder = fresh_program_folder(program_folder, os.path.join(temp, "no-bus"))
    environment = dict(os.environ, DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/bus",
                       NO_AT_BRIDGE="1")
    program = os.path.join(folder, "pelterra")
    with open(log_path, "ab") as log:
        first = subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL, stdout=log,
                                 stderr=subprocess.STDOUT, start_new_session=True)
    try:
        wait_for(lambda: held_by(folder), "the first program to hold its data folder")
        said = os.path.join(temp, "second-start.txt")
        with open(said, "wb") as errors:
            second = subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=errors,
                                      start_new_session=True)
        told = ""
        try:
            told = wait_for(lambda: "pelterra: " in open(said, encoding="utf-8").read() and
                            open(said, encoding="utf-8").read(), "the second start to say why")
        finally:
            second.send_signal(signal.SIGTERM)
            second.wait(60)
        check("Pelterra cannot start with the data in" in told and "another Pelterra" in told,
              f"the second start tells why it does not run: {told!r}")
        check(second.returncode == 1, f"the second start ends with status 1, not {second.returncode}")
        check(first.poll() is None, "the first program goes on")
    finally:
        if first.poll() is None:
            first.send_signal(signal.SIGTERM)
        first.wait(60)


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
            ends_on_signals(program_folder, temp, log_path)
            one_program_without_a_session_bus(program_folder, temp, log_path)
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
