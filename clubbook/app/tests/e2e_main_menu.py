"""clubbook in a real terminal: the main menu as it is drawn, its hot keys, Reindex, and the
three ways out (Quit, Esc, Ctrl-C), each ending with exit code 0.

    e2e_main_menu.py CLUBBOOK EXAMPLE_DATA_DIR
"""

import os
import subprocess
import sys

from harness import Checks, scratch_copy, wait_until
from harness.clubbook import highlighted_item, start_clubbook, wait_for_menu

NOTICE_WIDTH = 38
ITEMS = ["Korvane v3a  Chess club grading system", "Use cursor keys and press enter", "", "Enter or Browse:-",
         "Options", "Chess Club games", "Personal Games", "", "Reports:-",
         "Chess Club Games Analysis", "Chess Club Games Summary", "Personal Games Analysis",
         "Personal Games Summary", "", "Other:-", "Reindex Database", "Quit"]


def index_entries(path):
    """The number of keys that index_dump (Perl XBase) lists in an index file."""
    out = subprocess.run(["index_dump", path, "x"], check=True, capture_output=True, text=True,
                         stdin=subprocess.DEVNULL).stdout
    return sum(1 for line in out.splitlines() if line.strip())


def expected_menu():
    rows = [" " * 20 + "╒" + "═" * 8 + " Korvane v3a -  Menu -  " + "═" * 8 + "╕"]
    rows += [" " * 20 + "│ " + item.ljust(NOTICE_WIDTH) + " │" for item in ITEMS]
    rows.append(" " * 20 + "╘" + "═" * 40 + "╛")
    return rows


def menu_screen(clubbook, data):
    with start_clubbook(clubbook, scratch_copy(data)) as s:
        screen = wait_for_menu(s)
        got = [line.rstrip() for line in screen[2:21]]
        assert got == expected_menu(), "menu differs:\n%s" % "\n".join(screen)
        assert all(not line.strip() for line in screen[0:2] + screen[21:25]), "\n".join(screen)
        assert highlighted_item(s) == "Options".ljust(31), highlighted_item(s)
        s.send("Escape")
        assert s.exit_code() == 0


def hot_keys_cycle(clubbook, data):
    steps = [("c", "Chess Club games"), ("c", "Chess Club Games Analysis"),
             ("C", "Chess Club Games Summary"), ("c", "Chess Club games"),
             ("p", "Personal Games"), ("p", "Personal Games Analysis"),
             ("P", "Personal Games Summary"), ("p", "Personal Games"), ("q", "Quit"),
             ("Down", "Options"), ("Up", "Quit"), ("r", "Reindex Database")]
    messages = {"Chess Club Games Analysis": "Print Report for full analysis",
                "Personal Games Analysis": "Print Report for full analysis",
                "Quit": "......................Remember to make a backup copy of your data today!"}
    with start_clubbook(clubbook, scratch_copy(data)) as s:
        wait_for_menu(s)
        for key, item in steps:
            s.send(key)
            wait_until(lambda: highlighted_item(s) == item.ljust(31), "%s after %s" % (item, key), s)
            message = s.screen()[24].rstrip()
            assert message == messages.get(item, ""), "message %r on %s" % (message, item)
        s.send("Escape")
        assert s.exit_code() == 0


def reindex(clubbook, data):
    scratch = scratch_copy(data)
    with start_clubbook(clubbook, scratch) as s:
        wait_for_menu(s)
        s.send("r", "Enter")
        wait_until(lambda: highlighted_item(s) == "Options".ljust(31), "the menu again", s)
        s.send("Escape")
        assert s.exit_code() == 0
    # An independent reader finds every record in the rebuilt index files.
    for name, count in [("CH1.NDX", 1), ("CH2.NDX", 150), ("CH3.NDX", 150), ("CH4.NDX", 40)]:
        assert index_entries(os.path.join(scratch, name)) == count, name


def quit_item(clubbook, data):
    scratch = scratch_copy(data)
    with start_clubbook(clubbook, scratch) as s:
        wait_for_menu(s)
        s.send("q", "Enter")
        assert s.exit_code() == 0
        assert "Menu" not in "\n".join(s.screen())


def leave_with(key):
    def check(clubbook, data):
        scratch = scratch_copy(data)
        with start_clubbook(clubbook, scratch) as s:
            wait_for_menu(s)
            s.send("c", key)
            assert s.exit_code() == 0
    return check


def main():
    clubbook, data = sys.argv[1], sys.argv[2]
    checks = Checks()
    checks.run("main menu screen", menu_screen, clubbook, data)
    checks.run("hot keys C and P cycle", hot_keys_cycle, clubbook, data)
    checks.run("reindex", reindex, clubbook, data)
    checks.run("quit", quit_item, clubbook, data)
    checks.run("esc", leave_with("Escape"), clubbook, data)
    checks.run("ctrl-c", leave_with("C-c"), clubbook, data)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
