#!/usr/bin/env python3
"""End-to-end check of the start screen in a real terminal (tmux, 80 x 25).

Usage: launcher_e2e.py PATH_TO_LAUNCHER
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time

LAUNCHER = os.path.abspath(sys.argv[1])
SOCKET = "cb-launcher-e2e-%d" % os.getpid()
ENV = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
YELLOW, BLUE = "93", "44"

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


def tmux(*args, timeout=10):
    return subprocess.run(["tmux", "-u", "-L", SOCKET, "-f", "/dev/null", *args], env=ENV,
                          capture_output=True, text=True, timeout=timeout)


def wait_for(path, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            return True
        time.sleep(0.05)
    return False


def parse_screen(text):
    """Rows of (character, foreground, background) cells from capture-pane -e."""
    fg, bg = "default", "default"
    rows = []
    for line in text.split("\n")[:25]:
        cells = []
        for token in re.findall(r"\x1b\[[0-9;]*m|.", line):
            if not token.startswith("\x1b["):
                cells.append((token, fg, bg))
                continue
            params = [p for p in token[2:-1].split(";")] or ["0"]
            i = 0
            while i < len(params):
                p = int(params[i] or "0")
                if p == 0:
                    fg, bg = "default", "default"
                elif p in (38, 48):  # 256-colour form: 38;5;n
                    value = params[i + 2]
                    fg, bg = (value, bg) if p == 38 else (fg, value)
                    i += 2
                elif 30 <= p <= 37 or 90 <= p <= 97:
                    fg = str(p)
                elif p == 39:
                    fg = "default"
                elif 40 <= p <= 47 or 100 <= p <= 107:
                    bg = str(p)
                elif p == 49:
                    bg = "default"
                i += 1
        cells += [(" ", "default", "default")] * (80 - len(cells))
        rows.append(cells)
    rows += [[(" ", "default", "default")] * 80] * (25 - len(rows))
    return rows


def check_screen(rows, prompt_cell):
    check(all(cell == (" ", "default", "default") for cell in rows[0]), "row 0 is not blank")
    for i, box_line in enumerate(BOX):
        row = rows[1 + i]
        text = "".join(cell[0] for cell in row)
        check(text[:13] == " " * 13 and text[13:52] == box_line,
              "row %d reads %r" % (1 + i, text.rstrip()))
        coloured = [cell[1:] == (YELLOW, BLUE) for cell in row[:52]]
        check(all(coloured), "row %d: columns 0-51 are not all yellow on blue" % (1 + i))
        rest = row[52:] if i < len(BOX) - 1 else row[53:]
        check(all(cell[1:] == ("default", "default") for cell in rest),
              "row %d: the rest of the row is not in the terminal's colours" % (1 + i))
    check(rows[14][52] == prompt_cell,
          "the shell's next output %r is not just after the corner in its own colours" %
          (rows[14][52],))
    for r in range(15, 25):
        check(all(cell[0] == " " and cell[2] == "default" for cell in rows[r]),
              "row %d is not blank" % r)


def run_in_terminal(workdir):
    out = os.path.join(workdir, "stdout.txt")
    rc = os.path.join(workdir, "rc")
    # Arguments are ignored; standard output is redirected to a file; "P" is
    # what the shell writes next, at the cursor the launcher left.
    script = "%s ignored arguments > %s; echo $? > %s.tmp; printf P; mv %s.tmp %s; exec sleep 60" % (
        shlex.quote(LAUNCHER), shlex.quote(out), rc, rc, rc)
    started = tmux("new-session", "-d", "-x", "80", "-y", "25", "sh", "-c", script)
    check(started.returncode == 0, "tmux did not start: " + started.stderr)
    if not wait_for(rc):
        failures.append("launcher did not end within 10 seconds")
        return
    time.sleep(0.2)
    with open(rc) as f:
        check(f.read().strip() == "0", "exit code is not 0")
    check(os.path.getsize(out) == 0, "standard output received bytes")
    screen = tmux("capture-pane", "-p", "-e").stdout
    check_screen(parse_screen(screen), ("P", "default", "default"))
    cursor = tmux("display-message", "-p", "#{cursor_x},#{cursor_y}").stdout.strip()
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
    try:
        with tempfile.TemporaryDirectory() as workdir:
            run_in_terminal(workdir)
            run_without_terminal(workdir, "C.UTF-8", lambda line: line.encode("utf-8"))
            run_without_terminal(workdir, "C", lambda line: line.encode("cp437"))
    finally:
        socket_path = tmux("display-message", "-p", "#{socket_path}").stdout.strip()
        tmux("kill-server")
        if socket_path and os.path.exists(socket_path):
            os.unlink(socket_path)
    for failure in failures:
        print("FAIL:", failure)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
