"""clubbook in a real terminal when CHESS2.DBF is missing: the error window 120 "Opening File"
names the file, the errors that follow it are shown one by one, and the main menu comes up.

    e2e_start_up.py CLUBBOOK EXAMPLE_DATA_DIR
"""

import os
import sys

from harness import Checks, scratch_copy
from harness.clubbook import MENU_TITLE, start_clubbook, wait_for_menu

MAX_ERROR_WINDOWS = 40


def error_number(screen):
    for line in screen:
        if "Error Number:" in line:
            return int(line.split("Error Number:")[1].split()[0])
    return None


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
            screen = s.send("Space")  # two error windows in a row may look alike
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
