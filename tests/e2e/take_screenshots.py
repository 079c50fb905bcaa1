#!/usr/bin/python3
"""Takes PNG screenshots of the real program for the documentation.

Usage: take_screenshots.py PROGRAM_FOLDER OUTPUT_FOLDER

Runs in the test session (scripts/screenshots.sh starts it there) and walks the same road as the
end-to-end test, with the sample item: the Information editor, the Items dialog, the Add Links
dialog, the main window with a filled submission form, and the About box.
"""

import os
import subprocess
import sys
import tempfile

from pelterra_driver import (Atspi, Failure, Program, Role, click, find, fresh_program_folder,
                             select_row, type_text)
from test_pages import TestPages
from whole_road_xvfb_test import (ADD_LINKS_BOX, FILLED_FORM, ITEM, exit_program, open_form,
                                  wait_for_form)


# Stores show a screenshot at least 620 pixels wide: a dialog is taken with the main window
# around it, in an area of at least this size.
MINIMUM_SIZE = (800, 560)


def capture(window, path):
    """Saves what the screen shows of `window`, with what lies around it up to MINIMUM_SIZE, as a
    PNG file."""
    # The pointer rests in the screen's far corner, where it hovers over nothing of the program.
    width, height = (int(size) for size in subprocess.run(
        ["xdotool", "getdisplaygeometry"], check=True, capture_output=True,
        text=True).stdout.split())
    subprocess.run(["xdotool", "mousemove", "--sync", str(width - 1), str(height - 1)],
                   check=True)
    rect = Atspi.Component.get_extents(window, Atspi.CoordType.SCREEN)
    area = []
    for start, size, least, screen in ((rect.x, rect.width, MINIMUM_SIZE[0], width),
                                       (rect.y, rect.height, MINIMUM_SIZE[1], height)):
        grown = min(max(size, least), screen)
        start = min(max(start - (grown - size) // 2, 0), screen - grown)
        area.append((start, grown))
    (x, shot_width), (y, shot_height) = area
    geometry = f"{shot_width}x{shot_height}+{x}+{y}"
    subprocess.run(["import", "-window", "root", "-crop", geometry, "+repage", path], check=True)
    print(f"wrote {path} ({shot_width}x{shot_height})")


def take(program, pages, output):
    shot = lambda name: os.path.join(output, name)  # noqa: E731

    program.menu("Information", "Detail...")
    items = program.dialog("Items")
    click(find(items, Role.PUSH_BUTTON, "Add..."))
    editor = program.dialog("Information")
    for label, value in ITEM.items():
        type_text(find(editor, Role.PASSWORD_TEXT if label == "Password" else Role.TEXT, label),
                  value)
    capture(editor, shot("information.png"))
    click(find(editor, Role.PUSH_BUTTON, "OK"))
    program.wait_closed(Role.DIALOG, "Information")

    item_list = find(items, Role.TABLE, "Select An Item")
    select_row(item_list, ITEM["Title"])
    capture(items, shot("items.png"))
    click(find(items, Role.PUSH_BUTTON, "OK"))
    program.wait_closed(Role.DIALOG, "Items")

    form_url, second_url = pages.url("/form.html"), pages.url("/second.html")
    click(find(program.main_window(), Role.PUSH_BUTTON, "Add Links"))
    add_links = program.dialog("Add Links")
    type_text(find(add_links, Role.TEXT, ADD_LINKS_BOX), f"{form_url}\n{second_url}")
    capture(add_links, shot("add-links.png"))
    click(find(add_links, Role.PUSH_BUTTON, "OK"))
    program.wait_closed(Role.DIALOG, "Add Links")

    load = open_form(program, pages, form_url)
    wait_for_form(pages, load, FILLED_FORM, "the form to be filled from the item")
    capture(program.main_window(), shot("main-window.png"))

    program.menu("Help", "About")
    about = program.dialog("About Pelterra")
    capture(about, shot("about.png"))
    click(find(about, Role.PUSH_BUTTON, "O K"))
    program.wait_closed(Role.DIALOG, "About Pelterra")
    exit_program(program)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    output = os.path.abspath(argv[2])
    os.makedirs(output, exist_ok=True)
    work = tempfile.mkdtemp(prefix="pelterra-screenshots-")
    program = Program(fresh_program_folder(os.path.abspath(argv[1]), work),
                      os.path.join(work, "pelterra.log"))
    with TestPages() as pages:
        try:
            program.start()
            take(program, pages, output)
        except Failure as failure:
            print(f"FAILED: {failure}\nThe program's folder and log are in {work}",
                  file=sys.stderr)
            return 1
        finally:
            program.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
