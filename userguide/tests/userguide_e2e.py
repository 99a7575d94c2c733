#!/usr/bin/env python3
"""End-to-end run of the manual viewer in a real terminal (tmux, 80 x 25).

Usage: userguide_e2e.py PATH_TO_USERGUIDE

It waits through the real 5-second page waits, so it takes about half a minute.
"""
import os
import re
import shlex
import signal
import subprocess
import sys
import tempfile
import time

USERGUIDE = os.path.abspath(sys.argv[1])
SOCKET_BASE = "cb-userguide-e2e-%d" % os.getpid()
SOCKET = SOCKET_BASE
USED_SOCKETS = []
ENV = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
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
    return subprocess.run(["tmux", "-u", "-L", SOCKET, "-f", "/dev/null", *args], env=ENV,
                          capture_output=True, text=True, timeout=10)


def screen_rows():
    return (tmux("capture-pane", "-p").stdout.split("\n") + [""] * 25)[:25]


def wait_until(what, condition, seconds=12):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        rows = screen_rows()
        if condition(rows):
            return rows
        time.sleep(0.1)
    raise Failed("timed out waiting for %s; screen:\n%s" % (what, "\n".join(screen_rows())))


def check(condition, message):
    if not condition:
        raise Failed(message)


def shows(text):
    return lambda rows: any(row.rstrip() == text for row in rows)


def type_line(text):
    if text:
        tmux("send-keys", "-l", text)
    tmux("send-keys", "Enter")


def colours():
    """The (foreground, background) of every cell up to the last one written,
    from capture-pane -e (which leaves out the blank cells at a row's end)."""
    fg, bg = "default", "default"
    rows = []
    for line in tmux("capture-pane", "-p", "-e").stdout.split("\n")[:25]:
        cells = []
        for token in re.findall(r"\x1b\[[0-9;]*m|.", line):
            if not token.startswith("\x1b["):
                cells.append((fg, bg))
                continue
            for p in (token[2:-1] or "0").split(";"):
                p = int(p or "0")
                if p == 0:
                    fg, bg = "default", "default"
                elif p == 39:
                    fg = "default"
                elif p == 49:
                    bg = "default"
                elif 30 <= p <= 37 or 90 <= p <= 97:
                    fg = str(p)
                elif 40 <= p <= 47 or 100 <= p <= 107:
                    bg = str(p)
        rows.append(cells)
    return rows


def start(command, workdir):
    # Each run has a server of its own: one that was just killed may still
    # hold its socket.
    global SOCKET
    SOCKET = "%s-%d" % (SOCKET_BASE, len(USED_SOCKETS))
    USED_SOCKETS.append(SOCKET)
    rc = os.path.join(workdir, "rc")
    script = "%s; echo $? > %s.tmp; printf P; mv %s.tmp %s; exec sleep 120" % (command, rc, rc, rc)
    started = tmux("new-session", "-d", "-x", "80", "-y", "25", "sh", "-c", script)
    check(started.returncode == 0, "tmux did not start: " + started.stderr)
    return rc


def wait_for_exit(rc, expected="0"):
    deadline = time.monotonic() + 10
    while not os.path.exists(rc):
        check(time.monotonic() < deadline, "userguide did not end")
        time.sleep(0.05)
    time.sleep(0.2)
    with open(rc) as f:
        code = f.read().strip()
    check(code == expected, "exit code is %s, not %s" % (code, expected))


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
    time.sleep(2)
    rows = screen_rows()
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
    shell = tmux("display-message", "-p", "#{pane_pid}").stdout.strip()
    viewer = subprocess.run(["ps", "-o", "pid=", "--ppid", shell], capture_output=True,
                            text=True).stdout.split()
    check(len(viewer) == 1, "cannot find the viewer's process under %s" % shell)
    pid = int(viewer[0])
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


def pane_modes():
    tty = tmux("display-message", "-p", "#{pane_tty}").stdout.strip()
    return set(subprocess.run(["stty", "-a", "-F", tty], capture_output=True,
                              text=True).stdout.split())


def processes_of(path):
    found = []
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and os.readlink("/proc/%s/exe" % entry) == os.path.realpath(path):
                found.append(int(entry))
        except OSError:
            pass  # gone, or not ours to look at
    return found


def process_state(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def run_stopped_and_continued(workdir):
    """A stop gives the terminal back; a continue takes it again and draws the screen anew.
    The viewer runs as a job of a shell with job control (the kernel ignores a stop in a group
    with no parent to report to); the shell continues it with fg once the file go-on exists."""
    go_on = os.path.join(workdir, "go-on")
    job = "set -m; %s; while [ ! -e %s ]; do sleep 0.05; done; fg" % (
        shlex.quote(USERGUIDE), shlex.quote(go_on))
    rc = start("bash -c %s" % shlex.quote(job), workdir)
    wait_until("the main menu", shows(MAIN_MENU[-1]), 5)
    type_line("x")
    question = "Do you want to quit program Y or N  ?"
    wait_until("the quit question", lambda r: r[0].startswith(question))
    viewer = processes_of(USERGUIDE)
    check(len(viewer) == 1, "cannot find the viewer's process")
    os.kill(viewer[0], signal.SIGTSTP)
    wait_until("the viewer to stop and the shell to say so",
               lambda r: process_state(viewer[0]) == "T" and any("Stopped" in row for row in r))
    check({"icanon", "echo"} <= pane_modes(), "the terminal modes were not put back at the stop")
    open(go_on, "w").close()
    rows = wait_until("the question drawn again",
                      lambda r: r[0].startswith(question) and not any("Stopped" in row for row in r))
    check({"-icanon", "-echo"} <= pane_modes(), "the key modes were not taken again")
    check(colours()[0][0] == ("93", "44"), "the screen drawn again is not yellow on blue")
    tmux("send-keys", "-l", "y")
    wait_for_exit(rc)
    kill_server()


def kill_server():
    """Ends this run's tmux server and removes its socket file."""
    socket_path = tmux("display-message", "-p", "#{socket_path}").stdout.strip()
    tmux("kill-server")
    if socket_path and os.path.exists(socket_path):
        os.unlink(socket_path)


def kill_servers():
    global SOCKET
    for SOCKET in USED_SOCKETS:
        kill_server()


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
    except (Failed, subprocess.TimeoutExpired) as failure:
        print("FAIL:", failure)
        print("0 passed, 1 failed")
        return 1
    finally:
        kill_servers()
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
