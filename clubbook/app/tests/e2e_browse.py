"""clubbook in a real terminal: each entry item of the main menu opens its browse screen on
the example data, and X brings the main menu back with the highlight on Options.

    e2e_browse.py CLUBBOOK EXAMPLE_DATA_DIR
"""

import sys

from harness import Checks, scratch_copy, wait_until
from harness.clubbook import highlighted_item, start_clubbook, wait_for_menu


def browse(keys, title, headings, first_line, status=None):
    def check(clubbook, data):
        with start_clubbook(clubbook, scratch_copy(data)) as s:
            wait_for_menu(s)
            s.send(*keys)
            s.send("Enter")
            screen = s.wait_for(title)
            assert title in screen[1], "title not on row 1:\n%s" % "\n".join(screen)
            assert headings in screen[3], "headings:\n%s" % "\n".join(screen)
            wait_until(lambda: first_line in s.screen()[5], "the first record line", s)
            if status:
                assert status in s.screen()[2], "status line:\n%s" % "\n".join(s.screen())
            s.send("x")
            wait_until(lambda: highlighted_item(s) == "Options".ljust(31), "the menu again", s)
            s.send("Escape")
            assert s.exit_code() == 0
    return check


def main():
    clubbook, data = sys.argv[1], sys.argv[2]
    checks = Checks()
    checks.run("options browse",
               browse([], " There should be only one option entry ",
                      "Opt From 1??  To    Page  Pause  Reptype   Yourname",
                      "1    1       999   54    0      0         Alex Merriman             50",
                      " Date & Time 14/03/92 14:30:00          Unused Memory left "),
               clubbook, data)
    checks.run("club games browse",
               browse(["c"], "CHESS2.DBF", "PLAYER      NAME             GAME_NO     DATE",
                      "Ann Whitlow"),
               clubbook, data)
    checks.run("personal games browse",
               browse(["p"], "CHESS3.DBF", "GAME_NO     DATE        EVENT         WHITE",
                      "  1"),
               clubbook, data)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
