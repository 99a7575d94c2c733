"""clubbook in a real terminal when CHESS2.DBF is missing: the error window 120 "Opening File"
names the file, the errors that follow it are shown one by one, and the main menu comes up.

    e2e_start_up.py CLUBBOOK EXAMPLE_DATA_DIR
"""

import os
import sys
import time

from e2e_support import Checks, MENU_TITLE, scratch_copy, start_clubbook, wait_for_menu

MAX_ERROR_WINDOWS = 40


def error_number(screen):
    for line in screen:
        if "Error Number:" in line:
            return int(line.split("Error Number:")[1].split()[0])
    return None


def next_screen(session, previous, settle=1.5):
    """The screen once it differs from the previous one (two error windows in a row can look
    the same: then the previous one is given back after a short wait)."""
    deadline = time.monotonic() + settle
    while time.monotonic() < deadline:
        screen = session.screen()
        if screen != previous:
            time.sleep(0.05)
            return session.screen()
        time.sleep(0.02)
    return session.screen()


def missing_club_games(clubbook, data):
    scratch = scratch_copy(data)
    os.remove(os.path.join(scratch, "CHESS2.DBF"))
    with start_clubbook(clubbook, scratch) as s:
        screen = s.wait_for("Error Number:")
        text = "\n".join(screen)
        assert error_number(screen) == 120, text
        assert "Opening File" in text and "CHESS2.DBF" in text, text
        seen = [120]
        for _ in range(MAX_ERROR_WINDOWS):
            s.send("Space")
            screen = next_screen(s, screen)
            if any(MENU_TITLE in line for line in screen):
                break
            seen.append(error_number(screen))
        else:
            raise AssertionError("the main menu never came: errors %r" % seen)
        assert 270 in seen, "no Unrecognized Field errors: %r" % seen
        wait_for_menu(s)
        s.send("Escape")
        assert s.exit_code() == 0


def main():
    clubbook, data = sys.argv[1], sys.argv[2]
    checks = Checks()
    checks.run("missing CHESS2.DBF", missing_club_games, clubbook, data)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
