#!/usr/bin/python3
"""The whole road of a user, end to end, through the real pelterra executable.

Usage: whole_road_xvfb_test.py PROGRAM_FOLDER

Runs in a test session (an X display, a D-Bus session bus with the accessibility bus and an
unlocked Secret Service). The program runs in its own process from a fresh copy of
PROGRAM_FOLDER; the submission pages come from a server of this test on 127.0.0.1.

The road: enter an item in the Information editor and make it the active one, add two links,
open the first (a submission form) and find its fields filled from the item by the fill rules,
go on to the second with "Next", then exit, start again and find the item and the links kept
but no item active.
"""

import contextlib
import os
import shutil
import sys
import tempfile
import traceback

from pelterra_driver import (Atspi, Failure, Program, Role, click, find, find_all,
                             fresh_program_folder, select_row, selected_row, table_rows, text_of,
                             type_text, wait_for)
from test_pages import TestPages

# The item as the user types it, by the labels of the Information editor's boxes.
ITEM = {
    "Title": "Sunny Garden Partners",
    "URL": "http://sunnygarden.example/partners",
    "Description": "Garden tools and seeds, 12% on every sale",
    "Contact Name": "Maria Lindqvist",
    "Contact E-mail": "maria@sunnygarden.example",
    "Company Name": "Sunny Garden Ltd",
    "Company URL": "http://sunnygarden.example",
    "Phone": "+44 117 496 0018",
    "Fax": "+44 117 496 0019",
    "Address Line 1": "12 Orchard Lane",
    "Address Line 2": "Unit 4",
    "City": "Bristol",
    "State": "Avon",
    "Province": "South West",
    "Country": "United Kingdom",
    "Zip Code": "BS1 4DJ",
    "Details Of Program": "60-day cookie, paid monthly",
    "Password": "Pa55-garden!",
    "Keywords": "garden, tools, seeds",
}

# What the submission form holds once the item is active and the page has loaded.
FILLED_FORM = {
    # "NAME" would give the contact name, but "SITE_NAME" (the title) is the later rule.
    "site_name": ITEM["Title"],
    "url": ITEM["URL"],
    "email": ITEM["Contact E-mail"],
    # "CONT" (the description) is a later rule than "CONTACT_NAME".
    "contact_name": ITEM["Description"],
    "company": ITEM["Company Name"],
    "password": ITEM["Password"],
    "confirm_password": ITEM["Password"],
    "keywords": ITEM["Keywords"],
    "description": ITEM["Description"],
    # A select list is never written, although its name holds "COUNTRY".
    "country": "",
    # No keyword: the page's own value stays.
    "referrer": "search engine",
}

# The same form while no item is active: every field that a rule names is cleared.
UNFILLED_FORM = {name: "" for name in FILLED_FORM} | {"referrer": "search engine"}

ADD_LINKS_BOX = 'Add links in the field, 1 link/1 line. "http://" is needed.'


class Road:
    """Numbers the steps and says which one failed."""

    def __init__(self):
        self.number = 0

    @contextlib.contextmanager
    def step(self, title):
        self.number += 1
        print(f"step {self.number}: {title}", flush=True)
        try:
            yield
        except Failure as failure:
            raise Failure(f"step {self.number} ({title}): {failure}") from None
        except Exception as error:  # an accessibility call or the server failed
            raise Failure(f"step {self.number} ({title}): {type(error).__name__}: {error}\n"
                          f"{traceback.format_exc()}") from None


def latest_values(pages, load):
    reports = pages.reports(load)
    return reports[-1]["values"] if reports else None


def wait_for_form(pages, load, expected, what):
    """Waits until load number `load` of the form reports a change that a fill announced, and
    its fields then hold `expected`."""
    def filled():
        reports = pages.reports(load)
        announced = any(report["kind"] == "change" for report in reports)
        return announced and reports[-1]["values"] == expected

    try:
        wait_for(filled, what)
    except Failure as failure:
        held = latest_values(pages, load)
        if held is None:
            raise Failure(f"{failure}; the page never reported its fields") from None
        wrong = {name: held.get(name) for name in expected if held.get(name) != expected[name]}
        raise Failure(f"{failure}\n  fields that differ: {wrong}\n  expected: {expected}") from None


def open_form(program, pages, form_url):
    """Chooses the form's entry in the site list; returns the number of the load it caused."""
    frame = program.main_window()
    sites = find(frame, Role.TABLE, "Sites")
    loads_before = pages.form_loads()
    select_row(sites, form_url)
    wait_for(lambda: pages.form_loads() > loads_before, "the browser to request the form")
    if selected_row(sites) != form_url:
        raise Failure(f"the site list shows {selected_row(sites)!r} selected, not the form")
    return pages.form_loads()


def check_main_window(frame):
    for role, name in [(Role.MENU, "File"), (Role.MENU_ITEM, "Exit"),
                       (Role.MENU, "Information"), (Role.MENU_ITEM, "Detail..."),
                       (Role.MENU, "Help"), (Role.MENU_ITEM, "Online Help"),
                       (Role.MENU_ITEM, "Home Page"), (Role.MENU_ITEM, "About"),
                       (Role.TABLE, "Sites"), (Role.PUSH_BUTTON, "Next"),
                       (Role.PUSH_BUTTON, "Add Links")]:
        if not find_all(frame, role, name):
            raise Failure(f"the main window has no {role.value_nick} \"{name}\"")
    if not find_all(frame, None, "Web page"):
        raise Failure("the main window has no web page named \"Web page\"")


def add_item(program):
    """Information > Detail..., Add..., types the item, OK; then chooses it and OK."""
    program.menu("Information", "Detail...")
    items = program.dialog("Items")
    item_list = find(items, Role.TABLE, "Select An Item")
    for name in ["Add...", "Edit...", "Delete", "OK", "Cancel"]:
        find(items, Role.PUSH_BUTTON, name)
    if table_rows(item_list):
        raise Failure(f"a new installation lists items: {table_rows(item_list)}")

    click(find(items, Role.PUSH_BUTTON, "Add..."))
    editor = program.dialog("Information")
    for label, value in ITEM.items():
        role = Role.PASSWORD_TEXT if label == "Password" else Role.TEXT
        box = find(editor, role, label)
        type_text(box, value)
        if label != "Password" and text_of(box) != value:
            raise Failure(f"the box \"{label}\" holds {text_of(box)!r} after typing {value!r}")
    click(find(editor, Role.PUSH_BUTTON, "OK"))
    program.wait_closed(Role.DIALOG, "Information")

    wait_for(lambda: table_rows(item_list) == [ITEM["Title"]],
             "the new item to be listed in the Items dialog")
    select_row(item_list, ITEM["Title"])
    click(find(items, Role.PUSH_BUTTON, "OK"))
    program.wait_closed(Role.DIALOG, "Items")


def check_item_file(folder):
    path = os.path.join(folder, "Info", ITEM["Title"] + ".txt")
    if not os.path.isfile(path):
        raise Failure(f"no item file {path}")
    with open(path, "rb") as item_file:
        content = item_file.read()
    if ITEM["Keywords"].encode() not in content:
        raise Failure(f"the item file {path} lacks the keywords")
    if ITEM["Password"].encode() in content:
        raise Failure(f"the item file {path} holds the password in the clear")


def add_links(program, links):
    """Presses "Add Links", types the links one a line, OK; waits for the list to end with them."""
    frame = program.main_window()
    click(find(frame, Role.PUSH_BUTTON, "Add Links"))
    dialog = program.dialog("Add Links")
    find(dialog, Role.PUSH_BUTTON, "Cancel")
    box = find(dialog, Role.TEXT, ADD_LINKS_BOX)
    if not box.get_state_set().contains(Atspi.StateType.MULTI_LINE):
        raise Failure("the Add Links text box takes a single line only")
    if text_of(box) != "":
        raise Failure(f"the Add Links text box opens with {text_of(box)!r}")
    type_text(box, "\n".join(links))
    click(find(dialog, Role.PUSH_BUTTON, "OK"))
    program.wait_closed(Role.DIALOG, "Add Links")
    sites = find(frame, Role.TABLE, "Sites")
    wait_for(lambda: table_rows(sites)[-len(links):] == links,
             "the site list to end with the added links")


def check_item_listed(program):
    """Information > Detail...: the Items dialog lists the item; leaves it with Cancel."""
    program.menu("Information", "Detail...")
    items = program.dialog("Items")
    item_list = find(items, Role.TABLE, "Select An Item")
    wait_for(lambda: table_rows(item_list) == [ITEM["Title"]],
             "the item to be listed after the restart")
    click(find(items, Role.PUSH_BUTTON, "Cancel"))
    program.wait_closed(Role.DIALOG, "Items")


def exit_program(program):
    program.menu("File", "Exit")
    status = program.wait_exit()
    if status != 0:
        raise Failure(f"the program ended with status {status}")


def report_failure(failure, log_path):
    """Says which step failed, and how, with the end of the program's output."""
    print(f"FAILED: {failure}", file=sys.stderr)
    with open(log_path, errors="replace") as log:
        print("The program's output:\n" + log.read()[-6000:], file=sys.stderr)


def run_in_work_folder(run_road, subject, prefix, kept):
    """Runs `run_road(subject, work)` in a fresh work folder, removed when the road passes and
    kept (`kept` says what it holds) when it fails; returns the exit status."""
    work = tempfile.mkdtemp(prefix=prefix)
    passed = run_road(subject, work)
    if passed:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print(f"{kept} are kept in {work}", file=sys.stderr)
    return 0 if passed else 1


def run(program_source, work):
    folder = fresh_program_folder(program_source, work)
    log_path = os.path.join(work, "pelterra.log")
    road = Road()
    program = Program(folder, log_path)
    with TestPages() as pages:
        form_url, second_url = pages.url("/form.html"), pages.url("/second.html")
        try:
            with road.step("start the program: its window, menus, site list and buttons"):
                program.start()
                check_main_window(program.main_window())

            with road.step("enter an item in the Information editor and make it the active one"):
                add_item(program)
                check_item_file(folder)

            with road.step("add the form and a second page with Add Links"):
                add_links(program, [form_url, second_url])

            with road.step("choose the form in the site list: it is filled from the item"):
                load = open_form(program, pages, form_url)
                wait_for_form(pages, load, FILLED_FORM, "the form to be filled from the item")

            with road.step("press Next: the second page opens"):
                frame = program.main_window()
                click(find(frame, Role.PUSH_BUTTON, "Next"))
                sites = find(frame, Role.TABLE, "Sites")
                wait_for(lambda: selected_row(sites) == second_url,
                         "the selection to move to the second link")
                wait_for(lambda: "/second.html" in pages.requests(),
                         "the browser to request the second page")

            with road.step("exit with File > Exit"):
                exit_program(program)

            with road.step("start again: the links are still listed"):
                program = Program(folder, log_path)
                program.start()
                sites = find(program.main_window(), Role.TABLE, "Sites")
                wait_for(lambda: table_rows(sites)[-2:] == [form_url, second_url],
                         "the site list to end with the links added before")

            with road.step("the item is still in the Items dialog; leave it with Cancel"):
                check_item_listed(program)

            with road.step("no item is active after the restart: the form is not filled"):
                load = open_form(program, pages, form_url)
                wait_for_form(pages, load, UNFILLED_FORM, "the form's fields to be cleared")

            with road.step("exit again"):
                exit_program(program)
        except Failure as failure:
            report_failure(failure, log_path)
            return False
        finally:
            program.kill()
    print("the whole road passed")
    return True


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    return run_in_work_folder(run, os.path.abspath(argv[1]), "pelterra-e2e-",
                              "The program folder and log")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
