"""Two clubbook programs in one folder. A reaches its main menu and holds the tables; B, started
in the same folder, cannot lock them: it shows 400 "Locking a File" with each table's name, and
start-up goes on as after any failed open (the field references fail with 240 "No Open
Database") to the main menu. There every item fails through the store's errors: the browses and
reports find no table (a report prints its empty frame), Reindex cannot lock the tables and
rebuilds nothing, Quit ends with 0 and gives the terminal back. B writes nothing: every file's
bytes and modification time stay as they were. While A holds the tables, dbf_dump, dbfread and
index_dump read them; A then still changes a record, quits, and the change is on disk.
With one table held by another program, clubbook works on the other two and, through every
menu item, leaves the held table and its indexes as they were.

    test_two_programs.py CLUBBOOK EXAMPLE_DATA_DIR TOOLS_DIR
"""

import fcntl
import os
import sys

from fault_support import (TABLES, browse_with_a_written_change, change_on_disk, changed_files,
                           file_states, read_all_with_other_tools, store_check, stty_after,
                           terminal_restored)
from harness import Checks, scratch_copy, wait_until
from harness.clubbook import MENU_TITLE, highlighted_item, start_clubbook, wait_for_menu

LOCK_ERROR = ("400", "Locking a File")
NO_TABLE = ("240", "No Open Database")
COMMAND_BAR = " Help   Modify   Add   Position"  # a browse's or an edit screen's first row
# The menu items below Options, in order; Quit comes after them.
ITEMS = ("Chess Club games", "Personal Games", "Chess Club Games Analysis",
         "Chess Club Games Summary", "Personal Games Analysis", "Personal Games Summary",
         "Reindex Database")


def error_window(screen):
    """(number, message, texts below it) of the error window on the screen, or None."""
    for row, line in enumerate(screen):
        if "Error Number:" in line:
            number = line.split("Error Number:")[1].strip()
            texts = []
            for below in screen[row + 2:]:
                if "Press a key ..." in below:
                    break
                if below.strip():
                    texts.append(below.strip())
            return (number, texts[0]) + tuple(texts[1:])
    return None


def at_menu(session, screen):
    return any(MENU_TITLE in line for line in screen) and \
        highlighted_item(session) == "Options".ljust(31)


def keys_until_menu(session, screen, limit=60):
    """Acknowledges each error window and leaves each browse and edit screen (X) until the main
    menu is back; the error windows seen, in order."""
    errors = []
    for _ in range(limit):
        if at_menu(session, screen):
            return errors
        shown = error_window(screen)
        if shown:
            errors.append(shown)
            screen = session.send("Space")
        elif screen[0].startswith(COMMAND_BAR):
            screen = session.send("x")
        else:
            screen = session.send("Space")  # a report's closing prompt
    raise AssertionError("the main menu never came back: %r\n%s" % (errors, "\n".join(screen)))


def lock_and_no_table_errors_only(errors):
    """The tables named by the lock errors, in order; fails on any error of another kind."""
    others = [e for e in errors if e[:2] not in (LOCK_ERROR, NO_TABLE)]
    assert others == [], "other errors %r" % others
    return [e[2] for e in errors if e[:2] == LOCK_ERROR]


def every_item(session):
    """Chooses Options and each item below it but Quit, each time keying through to the menu
    again; the error windows seen."""
    errors = keys_until_menu(session, session.send("Enter"))
    for position, item in enumerate(ITEMS, start=1):
        session.send(*(["Down"] * position))
        assert highlighted_item(session) == item.ljust(31), "highlight %r" % (
            highlighted_item(session))
        errors += keys_until_menu(session, session.send("Enter"))
    return errors


def quit_cleanly(session, modes_file):
    session.send("q")
    wait_until(lambda: highlighted_item(session) == "Quit".ljust(31), "Quit highlighted", session)
    session.send("Enter")
    assert session.exit_code() == 0, "exit code %d" % session.exit_code()
    terminal_restored(session, modes_file)


def second_program(clubbook, directory, before):
    after, modes_file = stty_after(directory)
    with start_clubbook(clubbook, directory, after=after) as b:
        screen = b.wait_for("Error Number:")
        assert error_window(screen) == LOCK_ERROR + ("CHESS1.DBF",), "\n".join(screen)
        locked = lock_and_no_table_errors_only(keys_until_menu(b, screen))
        assert locked == list(TABLES), "start-up's lock errors %r" % locked
        wait_for_menu(b)
        locked = lock_and_no_table_errors_only(every_item(b))
        assert set(locked) == set(TABLES), "the menu items' lock errors %r" % locked
        assert changed_files(before, file_states(directory)) == [], "B wrote before it quit"
        quit_cleanly(b, modes_file)


def two_programs(clubbook, data, tools_dir):
    directory = scratch_copy(data)
    with start_clubbook(clubbook, directory) as a:
        wait_for_menu(a)
        before = file_states(directory)
        read_all_with_other_tools(directory)
        second_program(clubbook, directory, before)
        changed = changed_files(before, file_states(directory))
        assert changed == [], "changed while B ran: %r" % changed
        read_all_with_other_tools(directory)
        # A goes on as if B had never been there.
        browse_with_a_written_change(a, directory)
        a.send("x")
        wait_until(lambda: highlighted_item(a) == "Options".ljust(31), "A's menu again", a)
        a.send("q")
        wait_until(lambda: highlighted_item(a) == "Quit".ljust(31), "Quit highlighted", a)
        a.send("Enter")
        assert a.exit_code() == 0, "A's exit code %d" % a.exit_code()
    change_on_disk(directory, before)
    read_all_with_other_tools(directory)
    store_check(tools_dir, directory)


# Each table with its index files.
TABLE_INDEXES = {"CHESS1.DBF": {"CH1.NDX"}, "CHESS2.DBF": {"CH2.NDX", "CH3.NDX"},
                 "CHESS3.DBF": {"CH4.NDX"}}


def one_table_held_elsewhere(held_table):
    """Another program holds one table: clubbook works on the other two (Reindex rebuilds their
    indexes), and through every menu item leaves the held table and its indexes as they were."""
    def scenario(clubbook, data, tools_dir):
        directory = scratch_copy(data)
        before = file_states(directory)
        after, modes_file = stty_after(directory)
        with open(os.path.join(directory, held_table), "rb+") as held:
            fcntl.lockf(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
            with start_clubbook(clubbook, directory, after=after) as b:
                screen = b.wait_for("Error Number:")
                assert error_window(screen) == LOCK_ERROR + (held_table,), "\n".join(screen)
                keys_until_menu(b, screen)
                locked = {e[2] for e in every_item(b) if e[:2] == LOCK_ERROR}
                assert locked == {held_table}, "lock errors for %r" % locked
                quit_cleanly(b, modes_file)
        changed = set(changed_files(before, file_states(directory)))
        rebuilt = set().union(*(TABLE_INDEXES[t] for t in TABLES if t != held_table))
        assert changed and changed <= rebuilt, "changed %r, rebuilt may be %r" % (changed, rebuilt)
        read_all_with_other_tools(directory)
        store_check(tools_dir, directory)
    return scenario


def main():
    clubbook, data, tools_dir = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    checks = Checks()
    checks.run("a second clubbook in the same folder", two_programs, clubbook, data, tools_dir)
    for table in TABLES:
        checks.run("%s held by another program" % table, one_table_held_elsewhere(table),
                   clubbook, data, tools_dir)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
