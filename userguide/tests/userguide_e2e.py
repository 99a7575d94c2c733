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
import tempfile
import time

from harness import TIMEOUT, TmuxSession, as_a_job, colour_rows, kernel_state

USERGUIDE = os.path.abspath(sys.argv[1])
SESSIONS = []  # every run's session; the last is the one the helpers below act on
PROMPT = " << Press a key to continue or Prtsc to print page  >>"
MAIN_MENU = [
    " Korvane v3", "A) Installing", "B) Introduction", "C) Reports", "D) Examples on Disk",
    "E) When to delete records", "I) Indexes & Reindexing Data", "M) Whats on the disk",
    "Z) Quit", "1) Entering & Browsing Data (Separate help menu & screens)",
    "2) Entering Results", "NB. You can print out the help pages by using the PrtSc key",
    "Enter  key and return.",
]
HELP_TITLE = "Help Menu.. Editing and using browse facility"


class Failed(Exception):
    pass


def tmux(*args):
    return SESSIONS[-1].tmux(*args)


def rows_of(lines):
    return (lines + [""] * 25)[:25]


def screen_rows():
    return rows_of(SESSIONS[-1].screen())


def settled_rows():
    """The screen once the viewer has taken what was typed and waits again."""
    return rows_of(SESSIONS[-1].settle())


def wait_until(what, condition, seconds=TIMEOUT):
    """The settled screen once condition holds for it; seconds is how long it may take when the
    machine is idle, and the wait is at least the harness's generous timeout."""
    try:
        return rows_of(SESSIONS[-1].wait_for_screen(lambda lines: condition(rows_of(lines)), what,
                                                    max(seconds, TIMEOUT)))
    except AssertionError as failure:
        raise Failed(str(failure))


def check(condition, message):
    if not condition:
        raise Failed(message)


def shows(text):
    return lambda rows: any(row.rstrip() == text for row in rows)


def type_line(text):
    if text:
        SESSIONS[-1].type(text)
    SESSIONS[-1].send("Enter")


def sgr(colour, base):
    """A colour index as the SGR number that sets it (base 30 for the foreground, 40 for the
    background), or "default"."""
    if colour is None:
        return "default"
    return str(base + colour if colour < 8 else base + 60 + colour - 8)


def colours():
    """The (foreground, background) of every cell up to the last one written,
    from capture-pane -e (which leaves out the blank cells at a row's end)."""
    return [[(sgr(fg, 30), sgr(bg, 40)) for _, fg, bg in row]
            for row in colour_rows(SESSIONS[-1].screen_with_colours(), None, 25)]


def start(command, workdir):
    """The command in tmux; once it has ended the shell writes P. The session stands for the
    run's exit code."""
    SESSIONS.append(TmuxSession(command, cwd=workdir, after="printf P"))
    return SESSIONS[-1]


def wait_for_exit(rc, expected="0"):
    try:
        code = rc.exit_code()
        rc.settle()
    except AssertionError:
        raise Failed("userguide did not end")
    check(str(code) == expected, "exit code is %s, not %s" % (code, expected))


def run_on_terminal(workdir):
    # The screen is full of the shell's text when the viewer starts.
    rc = start("yes %s | head -n 24; %s" % ("X" * 79, shlex.quote(USERGUIDE)), workdir)
    rows = wait_until("the main menu", shows("Enter  key and return."), 5)
    check([row.rstrip() for row in rows[:13]] == MAIN_MENU and
          all(row.strip() == "" for row in rows[13:]), "main menu reads:\n" + "\n".join(rows))
    check(all(cell == ("93", "44") for row in colours()[:13] for cell in row),
          "the menu is not yellow on blue")

    # Topic C has three pages. A key typed during the first page's wait is
    # kept (and not echoed); it ends that page as soon as its prompt shows.
    type_line("c")
    wait_until("page 1 of topic C", shows("Chess Club Analysis        Individual Accounts"), 5)
    first_page_shown = time.monotonic()
    tmux("send-keys", "-l", "k")
    rows = settled_rows()
    check(not shows(PROMPT)(rows), "the page end prompt came before the wait was over")
    check("k" not in "".join(rows[18:]), "the key typed during the wait was echoed")
    wait_until("page 2 of topic C", shows("If Reports do not work"), 10)
    check(time.monotonic() - first_page_shown >= 4, "page 1 did not wait")

    # A cursor key at a page end is two presses: the second ends page 3.
    wait_until("the prompt of page 2", shows(PROMPT), 10)
    tmux("send-keys", "Down")
    wait_until("page 3 of topic C", shows("Memory needs."), 5)
    wait_until("the main menu after page 3", shows(MAIN_MENU[-1]), 10)

    type_line("x")
    wait_until("the quit question", lambda r: r[0].startswith("Do you want to quit program Y or N  ?"))
    tmux("send-keys", "-l", "n")
    wait_until("the main menu after N", shows(MAIN_MENU[-1]), 5)

    type_line("1")
    wait_until("the help menu", lambda r: r[0].rstrip() == HELP_TITLE and r[14].startswith("Z) Return"))
    type_line("?")
    wait_until("the return question",
               lambda r: r[0].startswith("Do you want to return to main menu Y or N ?"))
    tmux("send-keys", "-l", "y")
    wait_until("the main menu after Y", shows(MAIN_MENU[-1]), 5)

    type_line("z")
    wait_for_exit(rc)
    rows = screen_rows()
    after = colours()
    prompt_row = next(i for i, row in enumerate(rows) if row.strip() == "P")
    check(after[prompt_row][rows[prompt_row].index("P")] == ("default", "default"),
          "the shell's output after the viewer is not in the terminal's own colours")
    kill_server()


def run_with_pages_redirected(workdir):
    pages = os.path.join(workdir, "pages.txt")
    rc = start("%s > %s" % (shlex.quote(USERGUIDE), shlex.quote(pages)), workdir)
    wait_until("the main menu", shows(MAIN_MENU[-1]), 5)
    type_line("e")
    wait_until("the page end prompt", shows(PROMPT), 10)
    check(not any("When to delete records." in row for row in screen_rows()),
          "the page was written to the screen, not to standard output")
    tmux("send-keys", "-l", " ")
    wait_until("the main menu", shows(MAIN_MENU[-1]), 5)
    type_line("Z")
    wait_for_exit(rc)
    with open(pages, "rb") as f:
        data = f.read().decode("ascii")
    lines = data.split("\n")
    check(lines[0] == "When to delete records." and lines[1] == "-" * 23 and data.endswith("\n")
          and "\x1b" not in data, "standard output holds %r" % data[:200])
    kill_server()


def run_ended_by_signal(workdir, signal_number):
    """A signal during a page wait ends the viewer with the terminal put back: the ones that
    end a program and the fatal ones alike."""
    modes = os.path.join(workdir, "modes.txt")
    rc = start("%s; code=$?; stty -a > %s; (exit $code)" % (shlex.quote(USERGUIDE),
                                                         shlex.quote(modes)), workdir)
    wait_until("the main menu", shows(MAIN_MENU[-1]), 5)
    type_line("e")
    wait_until("the page", shows("When to delete records."), 5)
    pid = rc.program_pid(USERGUIDE)
    os.kill(pid, signal_number)
    try:
        wait_for_exit(rc, str(128 + signal_number))
    except Failed:
        os.kill(pid, signal.SIGKILL)  # a viewer that did not end must not stay behind
        raise
    with open(modes) as f:
        flags = f.read().split()
    check("icanon" in flags and "echo" in flags,
          "the terminal modes were not put back after signal %d" % signal_number)
    kill_server()


def run_stopped_and_continued(workdir):
    """A stop gives the terminal back; a continue takes it again and draws the screen anew.
    The viewer runs as a job of a shell with job control (the kernel ignores a stop in a group
    with no parent to report to); the shell continues it with fg once the file go-on exists."""
    go_on = os.path.join(workdir, "go-on")
    rc = start(as_a_job(shlex.quote(USERGUIDE), go_on), workdir)
    wait_until("the main menu", shows(MAIN_MENU[-1]), 5)
    type_line("x")
    question = "Do you want to quit program Y or N  ?"
    wait_until("the quit question", lambda r: r[0].startswith(question))
    viewer = rc.program_pid(USERGUIDE)
    os.kill(viewer, signal.SIGTSTP)
    wait_until("the viewer to stop and the shell to say so",
               lambda r: kernel_state(viewer) == "T" and any("Stopped" in row for row in r))
    check({"icanon", "echo"} <= rc.terminal_modes(), "the terminal modes were not put back at the stop")
    open(go_on, "w").close()
    rows = wait_until("the question drawn again",
                      lambda r: r[0].startswith(question) and not any("Stopped" in row for row in r))
    check({"-icanon", "-echo"} <= rc.terminal_modes(), "the key modes were not taken again")
    check(colours()[0][0] == ("93", "44"), "the screen drawn again is not yellow on blue")
    tmux("send-keys", "-l", "y")
    wait_for_exit(rc)
    kill_server()


def kill_server():
    """Ends this run's tmux server and removes its socket file."""
    SESSIONS[-1].close()


def kill_servers():
    for session in SESSIONS:
        session.close()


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
        with tempfile.TemporaryDirectory() as workdir:
            run_on_terminal(workdir)
        with tempfile.TemporaryDirectory() as workdir:
            run_with_pages_redirected(workdir)
        for signal_number in (signal.SIGTERM, signal.SIGSEGV, signal.SIGABRT):
            with tempfile.TemporaryDirectory() as workdir:
                run_ended_by_signal(workdir, signal_number)
        with tempfile.TemporaryDirectory() as workdir:
            run_stopped_and_continued(workdir)
    except (Failed, AssertionError, subprocess.TimeoutExpired) as failure:
        print("FAIL:", failure)
        print("0 passed, 1 failed")
        return 1
    finally:
        kill_servers()
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
