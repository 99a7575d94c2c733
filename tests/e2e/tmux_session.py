"""Drives a program in a real terminal emulator (tmux) for the end-to-end tests.

A session runs one command in an 80 x 25 UTF-8 terminal on a private tmux server, so tests
never touch the user's tmux and can run side by side. Screens are read with capture-pane
(plain, or with -e for the colours); the command's exit code is written to a file when it ends.
"""

import atexit
import glob
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time


def scratch_directory(prefix):
    """A fresh directory, removed when the test program ends (kept with CB_KEEP_SCRATCH=1, to
    look at after a failure)."""
    path = tempfile.mkdtemp(prefix=prefix)
    if not os.environ.get("CB_KEEP_SCRATCH"):
        atexit.register(shutil.rmtree, path, True)
    return path


def fixed_clock(stamp):
    """The environment that starts a program's clock at stamp ("YYYY-MM-DD hh:mm:ss")."""
    libs = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1") +
                  glob.glob("/usr/lib/faketime/libfaketime.so.1"))
    if not libs:
        raise RuntimeError("libfaketime is missing (Debian package faketime)")
    # The monotonic clock stays real, so key timeouts and waits behave as usual.
    return {"LD_PRELOAD": libs[0], "FAKETIME": "@" + stamp, "DONT_FAKE_MONOTONIC": "1"}


class TmuxSession:
    def __init__(self, command, cwd=None, env=None, width=80, height=25, faketime=None,
                 term="tmux-256color", after=None):
        self.socket = "cb-e2e-%d-%d" % (os.getpid(), int(time.monotonic() * 1e6) % 10**9)
        self.workdir = scratch_directory("cb-e2e-")
        self.exit_file = os.path.join(self.workdir, "exit-code")
        # Only the program runs with the fixed clock; the shell that records its exit code and
        # keeps the pane (and so the tmux server) alive does not. libfaketime is preloaded
        # directly: the faketime wrapper keeps a semaphore per process id that a killed run
        # leaves behind, and a later process with the same id then fails to start.
        program = command
        if faketime:
            clock = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in fixed_clock(faketime).items())
            program = "env %s %s" % (clock, command)
        # after: a shell command run in the pane once the program has ended, before its exit
        # code is recorded (for example to look at the terminal's modes it left).
        if after:
            wrapped = "%s; code=$?; %s; echo $code > %s; sleep 600" % (
                program, after, shlex.quote(self.exit_file))
        else:
            wrapped = "%s; echo $? > %s; sleep 600" % (program, shlex.quote(self.exit_file))
        full_env = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": term}
        full_env.update(env or {})
        exports = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in full_env.items())
        # One tmux command line starts the server and sets its options, so no later call can
        # race with the server's start.
        self._tmux("-f", "/dev/null", "new-session", "-d", "-x", str(width), "-y", str(height),
                   "-s", "main", "-c", cwd or os.getcwd(), "env %s sh -c %s" % (exports, shlex.quote(wrapped)),
                   ";", "set-option", "-s", "escape-time", "0",
                   ";", "set-option", "-g", "status", "off")
        self._tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height), check=False)

    def _tmux(self, *args, check=True):
        done = subprocess.run(["tmux", "-L", self.socket] + list(args), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, stdin=subprocess.DEVNULL)
        if check and done.returncode != 0:
            raise AssertionError("tmux %s failed (%d): %s" % (" ".join(args[:2]), done.returncode,
                                                             done.stderr.strip()))
        return done

    def send(self, *keys):
        """tmux key names: 'Up', 'C-Home', 'BTab', 'F1', 'M-a', 'Escape', 'Enter', 'C-c'."""
        for k in keys:
            self._tmux("send-keys", "-t", "main", k)
            time.sleep(0.05)

    def type(self, text):
        self._tmux("send-keys", "-t", "main", "-l", text)
        time.sleep(0.05)

    def screen(self):
        out = self._tmux("capture-pane", "-t", "main", "-p").stdout
        return out.split("\n")

    def screen_with_colours(self):
        return self._tmux("capture-pane", "-t", "main", "-p", "-e").stdout.split("\n")

    def cursor(self):
        out = self._tmux("display-message", "-t", "main", "-p", "#{cursor_y} #{cursor_x}").stdout
        y, x = out.split()
        return int(y), int(x)

    def pane_info(self, name):
        """A tmux format variable of the pane, e.g. 'pane_pid', 'alternate_on', 'cursor_flag'."""
        return self._tmux("display-message", "-t", "main", "-p", "#{%s}" % name).stdout.strip()

    def wait_for(self, text, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            lines = self.screen()
            if any(text in line for line in lines):
                return lines
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %r; screen:\n%s" % (text, "\n".join(self.screen())))

    def exit_code(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.exit_file):
                with open(self.exit_file) as f:
                    content = f.read().strip()
                if content:
                    return int(content)
            time.sleep(0.05)
        raise AssertionError("the program did not end; screen:\n%s" % "\n".join(self.screen()))

    def hang_up(self):
        """Closes the terminal, as when its window is closed: the session goes and the program
        in it gets a hung-up terminal."""
        self._tmux("kill-session", "-t", "main")

    def close(self):
        self._tmux("kill-server", check=False)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells_with_colours(line):
    """Splits a capture-pane -e line into (character, fg, bg) triples; fg/bg are ANSI colour
    indices as tmux reports them (None for the terminal's default)."""
    cells = []
    fg = bg = None
    pos = 0
    for m in SGR.finditer(line + "\x1b[m"):
        for ch in line[pos:m.start()]:
            cells.append((ch, fg, bg))
        pos = m.end()
        params = [int(p) if p else 0 for p in m.group(1).split(";")] if m.group(1) else [0]
        i = 0
        while i < len(params):
            p = params[i]
            if p == 0:
                fg = bg = None
            elif 30 <= p <= 37:
                fg = p - 30
            elif 90 <= p <= 97:
                fg = p - 90 + 8
            elif 40 <= p <= 47:
                bg = p - 40
            elif 100 <= p <= 107:
                bg = p - 100 + 8
            elif p == 39:
                fg = None
            elif p == 49:
                bg = None
            elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                if p == 38:
                    fg = params[i + 2]
                else:
                    bg = params[i + 2]
                i += 2
            i += 1
    return cells
