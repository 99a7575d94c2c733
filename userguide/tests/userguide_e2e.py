#!/usr/bin/env python3
"""End-to-end run of the manual viewer in a real terminal (tmux, 80 x 25).

Usage: userguide_e2e.py PATH_TO_USERGUIDE

It waits through the real 5-second page waits, so it takes about half a minute.
"""
import os
import shlex
import signal
import subprocess
import sys
import time

from harness import TmuxSession, colour_rows, scratch_directory

USERGUIDE = os.path.abspath(sys.argv[1])
PROMPT = " << Press a key to continue or Prtsc to print page  >>"
MAIN_MENU = [
    " Korvane v3", "A) Installing", "B) Introduction", "C) Reports", "D) Examples on Disk",
    "E) When to delete records", "I) Indexes & Reindexing Data", "M) Whats on the disk",
    "Z) Quit", "1) Entering & Browsing Data (Separate help menu & screens)",
    "2) Entering Results", "NB. You can print out the help pages by using the PrtSc key",
    "Enter  key and return.",
]
HELP_TITLE = "Help Menu.. Editing and using browse facility"
YELLOW_ON_BLUE = (11, 4)  # bright yellow on blue, as tmux reports the colours
TERMINAL_COLOURS = (None, None)


class Failed(Exception):
    pass


def rows_of(lines):
    return (lines + [""] * 25)[:25]


def wait_until(session, what, condition):
    try:
        return rows_of(session.wait_for_screen(lambda lines: condition(rows_of(lines)), what))
    except AssertionError as failure:
        raise Failed(str(failure))


def check(condition, message):
    if not condition:
        raise Failed(message)


def shows(text):
    return lambda rows: any(row.rstrip() == text for row in rows)


def type_line(session, text):
    if text:
        session.type(text)
    session.send("Enter")


def colours(session):
    """The (foreground, background) of every cell up to the last one written,
    from capture-pane -e (which leaves out the blank cells at a row's end)."""
    return [[cell[1:] for cell in row] for row in colour_rows(session.screen_with_colours(), None, 25)]


def start(command, after="printf P"):
    """The command in tmux; after it has ended, the shell writes P (or runs after)."""
    return TmuxSession(command, after=after)


def wait_for_exit(session, expected=0):
    try:
        code = session.exit_code()
        session.settle()
    except AssertionError:
        raise Failed("userguide did not end")
    check(code == expected, "exit code is %s, not %s" % (code, expected))


def run_on_terminal():
    # The screen is full of the shell's text when the viewer starts.
    with start("yes %s | head -n 24; %s" % ("X" * 79, shlex.quote(USERGUIDE))) as s:
        rows = wait_until(s, "the main menu", shows("Enter  key and return."))
        check([row.rstrip() for row in rows[:13]] == MAIN_MENU and
              all(row.strip() == "" for row in rows[13:]), "main menu reads:\n" + "\n".join(rows))
        check(all(cell == YELLOW_ON_BLUE for row in colours(s)[:13] for cell in row),
              "the menu is not yellow on blue")

        # Topic C has three pages. A key typed during the first page's wait is
        # kept (and not echoed); it ends that page as soon as its prompt shows.
        type_line(s, "c")
        wait_until(s, "page 1 of topic C", shows("Chess Club Analysis        Individual Accounts"))
        first_page_shown = time.monotonic()
        rows = rows_of(s.type("k"))
        check(not shows(PROMPT)(rows), "the page end prompt came before the wait was over")
        check("k" not in "".join(rows[18:]), "the key typed during the wait was echoed")
        wait_until(s, "page 2 of topic C", shows("If Reports do not work"))
        check(time.monotonic() - first_page_shown >= 4, "page 1 did not wait")

        # A cursor key at a page end is two presses: the second ends page 3.
        wait_until(s, "the prompt of page 2", shows(PROMPT))
        s.send("Down")
        wait_until(s, "page 3 of topic C", shows("Memory needs."))
        wait_until(s, "the main menu after page 3", shows(MAIN_MENU[-1]))

        type_line(s, "x")
        wait_until(s, "the quit question",
                   lambda r: r[0].startswith("Do you want to quit program Y or N  ?"))
        s.type("n")
        wait_until(s, "the main menu after N", shows(MAIN_MENU[-1]))

        type_line(s, "1")
        wait_until(s, "the help menu",
                   lambda r: r[0].rstrip() == HELP_TITLE and r[14].startswith("Z) Return"))
        type_line(s, "?")
        wait_until(s, "the return question",
                   lambda r: r[0].startswith("Do you want to return to main menu Y or N ?"))
        s.type("y")
        wait_until(s, "the main menu after Y", shows(MAIN_MENU[-1]))

        type_line(s, "z")
        wait_for_exit(s)
        rows = rows_of(s.screen())
        after = colours(s)
        prompt_row = next(i for i, row in enumerate(rows) if row.strip() == "P")
        check(after[prompt_row][rows[prompt_row].index("P")] == TERMINAL_COLOURS,
              "the shell's output after the viewer is not in the terminal's own colours")


def run_with_pages_redirected(workdir):
    pages = os.path.join(workdir, "pages.txt")
    with start("%s > %s" % (shlex.quote(USERGUIDE), shlex.quote(pages))) as s:
        wait_until(s, "the main menu", shows(MAIN_MENU[-1]))
        type_line(s, "e")
        wait_until(s, "the page end prompt", shows(PROMPT))
        check(not any("When to delete records." in row for row in s.screen()),
              "the page was written to the screen, not to standard output")
        s.type(" ")
        wait_until(s, "the main menu", shows(MAIN_MENU[-1]))
        type_line(s, "Z")
        wait_for_exit(s)
    with open(pages, "rb") as f:
        data = f.read().decode("ascii")
    lines = data.split("\n")
    check(lines[0] == "When to delete records." and lines[1] == "-" * 23 and data.endswith("\n")
          and "\x1b" not in data, "standard output holds %r" % data[:200])


def run_ended_by_signal(workdir):
    """A signal during a page wait ends the viewer with the terminal put back."""
    modes = os.path.join(workdir, "modes.txt")
    with start(shlex.quote(USERGUIDE), after="stty -a > %s" % shlex.quote(modes)) as s:
        wait_until(s, "the main menu", shows(MAIN_MENU[-1]))
        type_line(s, "e")
        wait_until(s, "the page", shows("When to delete records."))
        try:
            pid = s.program_pid(USERGUIDE)
        except AssertionError as failure:
            raise Failed(str(failure))
        os.kill(pid, signal.SIGTERM)
        try:
            wait_for_exit(s, 128 + signal.SIGTERM)
        except Failed:
            os.kill(pid, signal.SIGKILL)  # a viewer that did not end must not stay behind
            raise
    with open(modes) as f:
        flags = f.read().split()
    check("icanon" in flags and "echo" in flags, "the terminal modes were not put back")


def run_without_terminal():
    """Without a terminal the screens go to standard output and the keys
    come from standard input."""
    done = subprocess.run(["setsid", "-w", USERGUIDE], input=b"x\ny", capture_output=True,
                          timeout=10)
    check(done.returncode == 0, "exit code without a terminal is %d" % done.returncode)
    expected = "\n" + "\n".join(MAIN_MENU) + "\n\nDo you want to quit program Y or N  ?y"
    check(done.stdout.decode("ascii") == expected,
          "output without a terminal is %r" % done.stdout[:300])


def main():
    try:
        run_without_terminal()
        run_on_terminal()
        run_with_pages_redirected(scratch_directory("cb-userguide-e2e-"))
        run_ended_by_signal(scratch_directory("cb-userguide-e2e-"))
    except (Failed, AssertionError, subprocess.TimeoutExpired) as failure:
        print("FAIL:", failure)
        print("0 passed, 1 failed")
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
