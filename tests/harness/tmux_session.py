"""Drives a program in a real terminal emulator (tmux) for the end-to-end tests.

A session runs one command in an 80 x 25 UTF-8 terminal on a private tmux server, so tests
never touch the user's tmux and can run side by side. Screens are read with capture-pane
(plain, or with -e for the colours); the command's exit code is written to a file when it ends.

Every key sent is waited for: send and type come back once the program has taken the keys and
waits again (for the next key, a timer or a child) with its screen drawn and stable; wait_for
gives the screen once the text is there and the same holds. Where the kernel does not show the
system call a program is blocked in, a screen that stays the same for SETTLE_SECONDS stands in.
"""

import os
import shlex
import subprocess
import time

from . import key_wait
from .clock import fixed_clock
from .processes import executable, process_tree
from .scratch import scratch_directory
from .screen import colour_rows

TIMEOUT = 30.0  # generous: a loaded machine and a sanitizer build are slow
POLL_SECONDS = 0.02
STABLE_SAMPLES = 3  # settled in this many samples in a row, the screen alike in each
SETTLE_SECONDS = 0.5  # without the kernel's view: how long a screen must stay the same
# CB_KEY_WAIT=screen makes the harness judge by the screen alone, as where /proc does not show
# the system calls.
SCREEN_ONLY = os.environ.get("CB_KEY_WAIT") == "screen"


class TmuxSession:
    def __init__(self, command, cwd=None, env=None, width=80, height=25, faketime=None,
                 term="tmux-256color", after=None):
        self.socket = "cb-e2e-%d-%d" % (os.getpid(), int(time.monotonic() * 1e6) % 10**9)
        self.width, self.height = width, height
        self.workdir = scratch_directory("cb-e2e-")
        self.exit_file = os.path.join(self.workdir, "exit-code")
        self.by_syscall = not SCREEN_ONLY and key_wait.available()
        self._pane_pid = None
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
        # Asked now: a server whose last session was killed (hang_up) is gone, its socket left.
        self.socket_path = self._tmux("display-message", "-p", "#{socket_path}").stdout.strip()

    def _tmux(self, *args, check=True):
        done = subprocess.run(["tmux", "-L", self.socket] + list(args), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, stdin=subprocess.DEVNULL)
        if check and done.returncode != 0:
            raise AssertionError("tmux %s failed (%d): %s" % (" ".join(args[:2]), done.returncode,
                                                             done.stderr.strip()))
        return done

    # Keys. Each call is one burst of input, as one key press is; the program takes it before
    # the next is sent.

    def send(self, *keys, settle=True):
        """tmux key names: 'Up', 'C-Home', 'BTab', 'F1', 'M-a', 'Escape', 'Enter', 'C-c'. Each
        key is sent once the program has taken the one before; the screen after the last one
        comes back. settle=False sends them and comes back at once (keys typed ahead)."""
        screen = None
        for k in keys:
            screen = self._keys_in(settle, "send-keys", "-t", "main", k)
        return screen

    def type(self, text, settle=True):
        """Literal text, in one burst."""
        return self._keys_in(settle, "send-keys", "-t", "main", "-l", text)

    def send_bytes(self, *hex_bytes, settle=True):
        """Raw bytes in one burst, as two-digit hexadecimal numbers ('1b', '5b', '41')."""
        return self._keys_in(settle, "send-keys", "-t", "main", "-H", *hex_bytes)

    def _keys_in(self, settle, *command):
        sent = Sent(self._input_readers(), self.screen())
        self._tmux(*command)
        return self.settle(sent) if settle else None

    # The screen.

    def screen(self):
        out = self._tmux("capture-pane", "-t", "main", "-p").stdout
        return out.split("\n")

    def screen_with_colours(self):
        return self._tmux("capture-pane", "-t", "main", "-p", "-e").stdout.split("\n")

    def cells(self):
        """The screen as height rows of width (character, fg, bg) cells."""
        return colour_rows(self.screen_with_colours(), self.width, self.height)

    def cursor(self):
        out = self._tmux("display-message", "-t", "main", "-p", "#{cursor_y} #{cursor_x}").stdout
        y, x = out.split()
        return int(y), int(x)

    def pane_info(self, name):
        """A tmux format variable of the pane, e.g. 'pane_pid', 'alternate_on', 'cursor_flag'."""
        return self._tmux("display-message", "-t", "main", "-p", "#{%s}" % name).stdout.strip()

    def tmux(self, *args):
        """Any tmux command on this session's server; its CompletedProcess, failed or not."""
        return self._tmux(*args, check=False)

    def terminal_modes(self):
        """The words of stty -a for the pane's terminal: 'icanon' or '-icanon', 'echo', ..."""
        tty = self.pane_info("pane_tty")
        return set(subprocess.run(["stty", "-a", "-F", tty], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                  text=True).stdout.split())

    def resize(self, width, height):
        self.width, self.height = width, height
        self._tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height))

    # Waiting.

    def wait_for(self, text, timeout=TIMEOUT):
        """The settled screen once a line of it holds text."""
        return self.wait_for_screen(lambda lines: any(text in line for line in lines), repr(text),
                                    timeout)

    def wait_for_screen(self, condition, describe, timeout=TIMEOUT):
        """The settled screen (its lines) once condition(lines) holds for it."""
        deadline = time.monotonic() + timeout
        while True:
            if condition(self.screen()):
                lines = self.settle(timeout=max(deadline - time.monotonic(), 1.0))
                if condition(lines):
                    return lines
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (
                    describe, "\n".join(self.screen())))
            time.sleep(POLL_SECONDS)

    def settle(self, sent=None, timeout=TIMEOUT):
        """The screen once the program has taken the input sent (a Sent) and waits again, or
        has ended, with the same screen in STABLE_SAMPLES samples in a row."""
        deadline = time.monotonic() + timeout
        previous, alike, changed_at = None, 0, time.monotonic()
        while True:
            lines = self.screen()
            state = self._state(sent, lines)
            if lines != previous:
                previous, alike, changed_at = lines, 0, time.monotonic()
            if state == key_wait.UNKNOWN:
                if time.monotonic() - changed_at >= SETTLE_SECONDS:
                    return lines
            elif state == "settled":
                alike += 1
                if alike >= STABLE_SAMPLES:
                    return lines
            else:
                alike = 0
            if time.monotonic() > deadline:
                raise AssertionError("the program did not settle (%s); screen:\n%s" % (
                    state, "\n".join(lines)))
            time.sleep(POLL_SECONDS)

    def _pane_processes(self):
        if self._pane_pid is None:
            self._pane_pid = int(self.pane_info("pane_pid"))
        return process_tree(self._pane_pid)

    def _input_readers(self):
        """{pid: bytes read} of the processes in the pane that wait for input now."""
        if not self.by_syscall or self.ended():
            return {}
        readers = {}
        for pid in self._pane_processes():
            if key_wait.process_state(pid) == key_wait.INPUT:
                readers[pid] = key_wait.input_read(pid)
        return readers

    def _state(self, sent, lines):
        """'settled' once the pane's program has ended, or every process in the pane waits (one
        of them maybe for input) and the input sent has been taken; UNKNOWN where the kernel
        does not tell; else why not."""
        if self.ended():
            return "settled"
        if not self.by_syscall:
            return key_wait.UNKNOWN
        if sent is not None:
            taken = sent.taken(lines)
            if taken is None:
                return key_wait.UNKNOWN
            if not taken:
                return "the keys not yet taken"
        states = {key_wait.process_state(pid) for pid in self._pane_processes()}
        if key_wait.UNKNOWN in states:
            return key_wait.UNKNOWN
        if key_wait.BUSY in states:
            return key_wait.BUSY
        return "settled"

    def ended(self):
        """Whether the command has ended and its exit code is written."""
        try:
            with open(self.exit_file) as f:
                return f.read().strip() != ""
        except OSError:
            return False

    def exit_code(self, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.ended():
                with open(self.exit_file) as f:
                    return int(f.read().strip())
            time.sleep(POLL_SECONDS)
        raise AssertionError("the program did not end; screen:\n%s" % "\n".join(self.screen()))

    def program_pid(self, program, timeout=TIMEOUT):
        """The id of the process in the pane running program (a path)."""
        real = os.path.realpath(program)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for pid in self._pane_processes():
                if executable(pid) == real:
                    return pid
            time.sleep(POLL_SECONDS)
        raise AssertionError("no %s process in the pane" % program)

    # The end.

    def hang_up(self):
        """Closes the terminal, as when its window is closed: the session goes and the program
        in it gets a hung-up terminal."""
        self._tmux("kill-session", "-t", "main")

    def close(self):
        self._tmux("kill-server", check=False)
        if self.socket_path and os.path.exists(self.socket_path):
            os.unlink(self.socket_path)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def as_a_job(command, go_on):
    """The command as a job of a shell with job control: the kernel ignores a stop signal in a
    process group with no parent to report to. Once stopped, the shell brings it back to the
    foreground (fg, which continues it with SIGCONT) when the file go_on appears. The shell
    waits only while the job is stopped and for at most ten minutes, so a test that failed
    before making go_on, or a program that was never stopped, leaves no shell polling behind
    (a hung-up shell with job control outlives its tmux server)."""
    return "bash -c %s" % shlex.quote(
        "set -m; %s; end=$((SECONDS + 600)); "
        "while [ ! -e %s ] && [ -n \"$(jobs -s)\" ] && [ $SECONDS -lt $end ]; do sleep 0.05; done; "
        "fg" % (command, shlex.quote(go_on)))


class Sent:
    """What was there when input was sent: the processes that waited for input, with the bytes
    each had read, and the screen."""

    def __init__(self, readers, lines):
        self.readers = readers
        self.lines = lines

    def taken(self, lines):
        """Whether the input has been taken: a process that waited for it has read (or ended),
        or the screen has changed (a terminal in line mode echoes a key and hands the line over
        only at its end). None when a reader's count cannot be read."""
        if not self.readers or lines != self.lines:
            return True
        for pid, before in self.readers.items():
            now = key_wait.input_read(pid)
            if key_wait.process_state(pid) == key_wait.GONE:
                return True
            if before is None or now is None:
                return None
            if now != before:
                return True
        return False


def wait_until(predicate, describe, session, timeout=TIMEOUT):
    """Until predicate() holds; a failure shows the session's screen."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(POLL_SECONDS)
    raise AssertionError("timed out waiting for %s; screen:\n%s" % (
        describe, "\n".join(session.screen())))
