#!/usr/bin/python3
"""The installed program, as the Debian package lays it out, keeps the user's data in the user's
data folder and writes nothing where it is installed.

Usage: package_run_xvfb_test.py FOLDER (which holds the one pelterra_*.deb to test)

Runs in a test session (see whole_road_xvfb_test.py). Unpacks the package into a temporary
root, starts root/usr/bin/pelterra with a fresh $XDG_DATA_HOME, enters an item and adds a link,
exits, and finds both in $XDG_DATA_HOME/pelterra; starts again and finds them listed; and finds
the unpacked root exactly as it was.
"""

import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from pelterra_driver import Failure, Program, Role, find, table_rows, wait_for  # noqa: E402
from whole_road_xvfb_test import (Road, add_item, add_links, check_item_file,  # noqa: E402
                                  check_item_listed, exit_program, report_failure,
                                  run_in_work_folder)

LINK = "http://links.example/submit.html"


def snapshot(root):
    """Every path under `root` with its kind, size, mode and modification time."""
    entries = {}
    for folder, names, files in os.walk(root):
        for name in names + files:
            path = os.path.join(folder, name)
            status = os.lstat(path)
            entries[os.path.relpath(path, root)] = (status.st_mode, status.st_size,
                                                    status.st_mtime_ns)
    return entries


def run(deb, work):
    root = os.path.join(work, "root")
    subprocess.run(["dpkg-deb", "--extract", deb, root], check=True)
    installed = snapshot(root)
    data_home = os.path.join(work, "data")
    os.environ["XDG_DATA_HOME"] = data_home
    data_folder = os.path.join(data_home, "pelterra")
    log_path = os.path.join(work, "pelterra.log")
    program = Program(os.path.join(root, "usr", "bin"), log_path)
    road = Road()
    try:
        with road.step("start the installed program"):
            program.start()
            if os.path.exists(os.path.join(data_folder, "Info")):
                raise Failure("the item folder exists before any item was saved")

        with road.step("enter an item: it is saved in the user's data folder"):
            add_item(program)
            check_item_file(data_folder)

        with road.step("add a link: it is saved in the user's data folder"):
            add_links(program, [LINK])
            with open(os.path.join(data_folder, "addedlinks.txt"), "rb") as links:
                if links.read() != (LINK + "\r\n").encode():
                    raise Failure("the added-links file does not hold the link")
            exit_program(program)

        with road.step("start again: the link and the item are still there"):
            program = Program(os.path.join(root, "usr", "bin"), log_path)
            program.start()
            sites = find(program.main_window(), Role.TABLE, "Sites")
            wait_for(lambda: table_rows(sites)[-1:] == [LINK],
                     "the site list to end with the link added before")
            check_item_listed(program)
            exit_program(program)

        with road.step("nothing was written where the program is installed"):
            after = snapshot(root)
            changed = sorted(set(installed.items()) ^ set(after.items()))
            if changed:
                raise Failure(f"the unpacked package changed: {changed}")
    except Failure as failure:
        report_failure(failure, log_path)
        return False
    finally:
        program.kill()
    print("the installed program keeps its data in the user's data folder")
    return True


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    debs = glob.glob(os.path.join(argv[1], "pelterra_*.deb"))
    if len(debs) != 1:
        print(f"FAILED: {argv[1]} holds {len(debs)} packages, not one", file=sys.stderr)
        return 1
    return run_in_work_folder(run, os.path.abspath(debs[0]), "pelterra-package-",
                              "The unpacked package, the data and the log")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
