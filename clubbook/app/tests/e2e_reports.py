"""clubbook's reports in a real terminal, on the example data: the club summary sent to the
printer after the options review turns the report type to 1 (also to printer commands that
fail, and the program ended by a signal at the failure's window), and the personal summary on the screen with its two closing prompts. The expected counts and grades are worked out here from
the games as an independent reader (dbf_dump of Perl XBase) lists them.

    e2e_reports.py CLUBBOOK EXAMPLE_DATA_DIR
"""

import os
import signal
import subprocess
import sys

from harness import Checks, scratch_copy, wait_until
from harness.clubbook import highlighted_item, start_clubbook, wait_for_menu

NOTICE = "Korvane v3a  Chess club grading system"
MOVEMENT = 50  # the example options record's movement
PROMPT = " Press a key to continue"


def dumped_records(path):
    out = subprocess.run(["dbf_dump", path], check=True, capture_output=True, text=True,
                         stdin=subprocess.DEVNULL).stdout
    return [line.split(":") for line in out.splitlines() if line]


def number(text):
    return float(text) if text.strip() else 0.0


def tallies(games):
    """games, won, lost, drawn, errors and the gradings total of (grade, result) pairs."""
    t = [0, 0, 0, 0, 0, 0.0]
    for grade, result in games:
        t[0] += 1
        if result == 1:
            t[1] += 1
            t[5] += grade + MOVEMENT
        elif result == 0:
            t[2] += 1
            t[5] += grade - MOVEMENT
        else:
            t[3 if result == 0.5 else 4] += 1
            t[5] += grade
    return t


def grade_text(t):
    # Whole numbers, a half going to the even one, as the report rounds.
    return "%4d" % round(t[5] / t[0]) if t[5] != 0 and t[0] != 0 else ""


def expected_club_summary(data):
    players = {}
    for r in dumped_records(os.path.join(data, "CHESS2.DBF")):
        name, games = players.setdefault(int(r[0]), (r[1], []))
        games.append((number(r[7]), number(r[8])))
    lines = []
    for player in sorted(players):
        name, games = players[player]
        t = tallies(games)
        line = " %3d %-15s %3d   %3d %3d  %3d   %3d" % (player, name, *t[:5])
        if grade_text(t):
            line += "    " + grade_text(t)
        lines.append(line)
    return lines


def open_options_review(s, letters, item):
    """From the menu, a report item reached by its letters, chosen: its options review."""
    wait_for_menu(s)
    s.send(*letters)
    wait_until(lambda: highlighted_item(s) == item.ljust(31), "the item " + item, s)
    s.send("Enter")
    s.wait_for("Use this screen to enter or modify data")


def print_club_summary(s):
    """From the menu, the club summary with the report type turned to 1 (the printer)."""
    open_options_review(s, ["c", "c", "C"], "Chess Club Games Summary")
    # Modify, down to the report type, 1 (the printer), write the record, leave.
    s.send("m", *["Enter"] * 6)
    s.type("1")
    s.send("C-w", "x")


def check_club_summary_stream(path, data):
    with open(path, "rb") as f:
        stream = f.read().decode("cp437")
    heading = ("\r\n " + NOTICE + "\r\n Date & Time 14/03/92    14:30:0")
    assert stream.startswith(heading), repr(stream[:120])
    rows = stream.split("\r\n")
    assert rows[3:10] == [
        " Alex Merriman       ", " CHESS CLUB SUMMARY", " --------------------",
        " From Player No    1 To Player No  999", " " + "-" * 51,
        " NO  PLAYER'S  NAME  GAMES WON LOST DRAWN ERRORS GRADES",
        " --- --------------- ----- --- ---- ----- ------ ------"], "\n".join(rows[:12])
    players = expected_club_summary(data)
    assert rows[10:10 + len(players)] == players, "\n".join(rows[10:])
    # No page break (page length 54), one empty line, the closing line and one form feed.
    assert rows[10 + len(players):] == ["", " That was the last Player\f"], rows[10 + len(players):]


def club_summary_on_the_printer(clubbook, data):
    scratch = scratch_copy(data)
    printed = os.path.join(scratch, "report.prn")
    with start_clubbook(clubbook, scratch, {"CLUBBOOK_PRINTER": printed}) as s:
        print_club_summary(s)
        wait_until(lambda: highlighted_item(s) == "Options".ljust(31), "the menu again", s)
        s.send("Escape")
        assert s.exit_code() == 0
    check_club_summary_stream(printed, data)


# Printer commands that fail, with the lines the error window shows under "Writing to File".
FAILING_COMMANDS = [
    ("|false", ["Printer: |false", "Exit status 1", "Printing to CLUBBOOK.PRN"]),
    ("|no-such-print-command -o raw",
     ["Printer: |no-such-print-command -o raw", "Command not found (exit status 127)",
      "Printing to CLUBBOOK.PRN", "Its messages are in CLUBBOOK.ERR"]),
]


def club_summary_to_failing_commands(clubbook, data):
    """The 160 window names the command and says why; the shell's own message is never on the
    screen but in CLUBBOOK.ERR; the whole report is in CLUBBOOK.PRN."""
    for setting, lines in FAILING_COMMANDS:
        scratch = scratch_copy(data)
        with start_clubbook(clubbook, scratch, {"CLUBBOOK_PRINTER": setting}) as s:
            print_club_summary(s)
            screen = s.wait_for("Error Number:")
            got = [line.rstrip() for line in screen]
            expected = ["          Error Number:    160", "", "          Writing to File"]
            expected += ["          " + line for line in lines]
            assert got[1:4 + len(lines)] == expected, "%s:\n%s" % (setting, "\n".join(screen))
            assert not any(": not found" in line for line in screen), "\n".join(screen)
            s.send("Space")
            wait_until(lambda: highlighted_item(s) == "Options".ljust(31), "the menu again", s)
            assert not any(": not found" in line for line in s.screen()), "\n".join(s.screen())
            s.send("Escape")
            assert s.exit_code() == 0
        check_club_summary_stream(os.path.join(scratch, "CLUBBOOK.PRN"), data)
        messages = os.path.join(scratch, "CLUBBOOK.ERR")
        if "Its messages are in CLUBBOOK.ERR" in lines:
            with open(messages, "rb") as f:
                assert b"not found" in f.read(), setting
        else:
            assert not os.path.exists(messages), setting


def failed_job_kept_when_ended_at_its_window(clubbook, data):
    """SIGTERM, SIGHUP or SIGINT while the 160 window of a failed printer command waits for its
    key: the program ends with 128 + the signal, and the whole report is already in
    CLUBBOOK.PRN."""
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        scratch = scratch_copy(data)
        with start_clubbook(clubbook, scratch, {"CLUBBOOK_PRINTER": "|false"}) as s:
            print_club_summary(s)
            s.wait_for("Printing to CLUBBOOK.PRN")
            os.kill(s.program_pid(clubbook), number)
            assert s.exit_code() == 128 + number, "%s: exit code %d" % (number, s.exit_code())
        check_club_summary_stream(os.path.join(scratch, "CLUBBOOK.PRN"), data)


def personal_summary_on_the_screen(clubbook, data):
    scratch = scratch_copy(data)
    printed = os.path.join(scratch, "report.prn")
    games = [(number(r[5]), number(r[6]))
             for r in dumped_records(os.path.join(data, "CHESS3.DBF")) if int(r[0]) != 0]
    t = tallies(games)
    with start_clubbook(clubbook, scratch, {"CLUBBOOK_PRINTER": printed}) as s:
        open_options_review(s, ["p", "p", "P"], "Personal Games Summary")
        s.send("x")
        screen = s.wait_for(PROMPT)
        got = [line.rstrip() for line in screen]
        totals = [" Total Games" + " " * 23 + "%3d" % t[0],
                  " Total Errors in inputing" + " " * 10 + "%3d" % t[4],
                  " Gradings Total" + " " * 20 + "%5d" % round(t[5]),
                  " Players's Grade is" + " " * 16 + grade_text(t)]
        for line in totals:
            assert line in got, "%r missing:\n%s" % (line, "\n".join(screen))
        assert got.count(PROMPT) == 1, "\n".join(screen)
        s.send("Space")
        wait_until(lambda: [line.rstrip() for line in s.screen()].count(PROMPT) == 2,
                   "the second prompt", s)
        s.send("Space")
        wait_until(lambda: highlighted_item(s) == "Options".ljust(31), "the menu again", s)
        s.send("Escape")
        assert s.exit_code() == 0
    assert not os.path.exists(printed) or os.path.getsize(printed) == 0, "printed on the screen run"


def main():
    clubbook, data = sys.argv[1], sys.argv[2]
    checks = Checks()
    checks.run("club summary on the printer", club_summary_on_the_printer, clubbook, data)
    checks.run("club summary to failing printer commands", club_summary_to_failing_commands,
               clubbook, data)
    checks.run("a failed print job kept when ended at its window",
               failed_job_kept_when_ended_at_its_window, clubbook, data)
    checks.run("personal summary on the screen", personal_summary_on_the_screen, clubbook, data)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
