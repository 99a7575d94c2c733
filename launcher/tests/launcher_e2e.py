#!/usr/bin/env python3
"""End-to-end check of the start screen in a real terminal (tmux, 80 x 25).

Usage: launcher_e2e.py PATH_TO_LAUNCHER
"""
import os
import shlex
import subprocess
import sys

from harness import TmuxSession, scratch_directory

LAUNCHER = os.path.abspath(sys.argv[1])
YELLOW, BLUE = 11, 4  # bright yellow and blue, as tmux reports the colours
DEFAULT = None  # the terminal's own colour

INNER = [
    " Korvane v3a",
    " 1 User manual & Help",
    "  You can also PRINT help*.doc files",
    " 2 Inputing and Main reports",
    "",
    " Remember to make a backup copy",
    " of this disk before starting",
    "",
    "",
    "  Have you backed up today?",
    "",
    " Enter 1 or 2 and press return",
]
BOX = ["\u2554" + "\u2550" * 37 + "\u2557"] + \
      ["\u2551" + text.ljust(37) + "\u2551" for text in INNER] + \
      ["\u255a" + "\u2550" * 37 + "\u255d"]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def check_screen(rows, prompt_cell):
    check(all(cell == (" ", DEFAULT, DEFAULT) for cell in rows[0]), "row 0 is not blank")
    for i, box_line in enumerate(BOX):
        row = rows[1 + i]
        text = "".join(cell[0] for cell in row)
        check(text[:13] == " " * 13 and text[13:52] == box_line,
              "row %d reads %r" % (1 + i, text.rstrip()))
        coloured = [cell[1:] == (YELLOW, BLUE) for cell in row[:52]]
        check(all(coloured), "row %d: columns 0-51 are not all yellow on blue" % (1 + i))
        rest = row[52:] if i < len(BOX) - 1 else row[53:]
        check(all(cell[1:] == (DEFAULT, DEFAULT) for cell in rest),
              "row %d: the rest of the row is not in the terminal's colours" % (1 + i))
    check(rows[14][52] == prompt_cell,
          "the shell's next output %r is not just after the corner in its own colours" %
          (rows[14][52],))
    for r in range(15, 25):
        check(all(cell[0] == " " and cell[2] == DEFAULT for cell in rows[r]),
              "row %d is not blank" % r)


def run_in_terminal(workdir):
    out = os.path.join(workdir, "stdout.txt")
    # Arguments are ignored; standard output is redirected to a file; "P" is
    # what the shell writes next, at the cursor the launcher left.
    with TmuxSession("%s ignored arguments > %s" % (shlex.quote(LAUNCHER), shlex.quote(out)),
                     after="printf P") as s:
        try:
            code = s.exit_code()
        except AssertionError:
            failures.append("launcher did not end")
            return
        check(code == 0, "exit code is not 0")
        check(os.path.getsize(out) == 0, "standard output received bytes")
        s.settle()
        check_screen(s.cells(), ("P", DEFAULT, DEFAULT))
        cursor = s.pane_info("cursor_x") + "," + s.pane_info("cursor_y")
        check(cursor == "53,14", "cursor after the shell's P is at %s, not 53,14" % cursor)


def run_without_terminal(workdir, locale, box_bytes):
    out = os.path.join(workdir, "no-tty-%s.txt" % locale)
    env = dict(os.environ, LC_ALL=locale)
    with open(out, "wb") as f:
        done = subprocess.run(["setsid", "-w", LAUNCHER], stdin=subprocess.DEVNULL, stdout=f,
                              env=env, timeout=10)
    check(done.returncode == 0, "exit code without a terminal is %d" % done.returncode)
    with open(out, "rb") as f:
        data = f.read()
    expected = b"".join(b"\r\n" + b" " * 13 + box_bytes(line) for line in BOX)
    check(data == expected, "output without a terminal (%s) is %r" % (locale, data[:80]))


def main():
    workdir = scratch_directory("cb-launcher-e2e-")
    run_in_terminal(workdir)
    run_without_terminal(workdir, "C.UTF-8", lambda line: line.encode("utf-8"))
    run_without_terminal(workdir, "C", lambda line: line.encode("cp437"))
    for failure in failures:
        print("FAIL:", failure)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
