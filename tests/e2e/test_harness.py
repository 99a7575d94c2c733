#!/usr/bin/env python3
"""The end-to-end harness itself: how it tells from the kernel what a process is doing, and
that the screen it gives back after a key is the whole one the program drew for that key, both
from the system calls and from the screen alone."""

import os
import signal
import subprocess
import sys
import time

from harness import Checks, TmuxSession, kernel_state, scratch_directory, wait_until
from harness import key_wait

# Each child says "ready" on standard error just before the call it is to be seen in.
CHILDREN = [
    ("reading a pipe", "import os; ready(); os.read(0, 1)", "S", key_wait.INPUT),
    ("in poll", "import select; p = select.poll(); p.register(0, select.POLLIN); ready(); "
                "p.poll(60000)", "S", key_wait.INPUT),
    ("in select", "import select; ready(); select.select([0], [], [], 60)", "S", key_wait.INPUT),
    ("asleep", "import time; ready(); time.sleep(60)", "S", key_wait.RESTING),
    ("waiting for its child", "import os, time\nif os.fork() == 0: time.sleep(60)\n"
                              "else: ready(); os.wait()", "S", key_wait.RESTING),
    ("writing to a full pipe", "import os; os.set_blocking(1, True); ready(); "
                               "os.write(1, b'x' * (1 << 22))", "S", key_wait.BUSY),
    ("stopped", "import os, signal; ready(); os.kill(os.getpid(), signal.SIGSTOP)", "T",
     key_wait.RESTING),
    ("ended, not yet reaped", "ready()", "Z", key_wait.GONE),
]
READY = "import sys\ndef ready():\n    sys.stderr.write('ready\\n'); sys.stderr.flush()\n"


def seen_as(code, kernel, expected):
    def check():
        child = subprocess.Popen([sys.executable, "-c", READY + code], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            assert child.stderr.readline() == b"ready\n", "the child did not start"
            deadline = time.monotonic() + 30
            while kernel_state(child.pid) != kernel:
                assert time.monotonic() < deadline, "never in state %s" % kernel
                time.sleep(0.01)
            state = key_wait.process_state(child.pid)
            assert state == expected, "seen as %s, not %s" % (state, expected)
        finally:
            child.kill()
            child.wait()
    return check


# Draws LINES lines for each key, one at a time with a stretch of work between them longer than
# the harness's run of alike samples, then waits for the next key.
DRAWER = r"""
import os, sys, time, tty
tty.setraw(0)
os.write(1, b"\x1b[2J\x1b[Hready")
key = 0
while True:
    typed = os.read(0, 16)
    if typed == b"q":
        break
    key += 1
    os.write(1, b"\x1b[2J")
    for line in range(%d):
        started = time.monotonic()
        while time.monotonic() - started < %f:
            pass
        os.write(1, b"\x1b[%%d;1Hkey %%d line %%d" %% (line + 1, key, line + 1))
"""
LINES = 8
WORK_SECONDS = 0.15


def whole_screens(by_syscall):
    def check():
        script = os.path.join(scratch_directory("cb-harness-"), "drawer.py")
        with open(script, "w") as f:
            f.write(DRAWER % (LINES, WORK_SECONDS))
        with TmuxSession("%s %s" % (sys.executable, script)) as s:
            s.by_syscall = s.by_syscall and by_syscall
            s.wait_for("ready")
            for key in range(1, 4):
                screen = s.send("a")
                drawn = [line.rstrip() for line in screen[:LINES]]
                assert drawn == ["key %d line %d" % (key, n) for n in range(1, LINES + 1)], \
                    "after key %d:\n%s" % (key, "\n".join(screen))
            s.type("q")
            assert s.exit_code() == 0
    return check


def a_program_found_by_its_path():
    with TmuxSession("sleep 60") as s:
        pid = s.program_pid("/bin/sleep")
        wait_until(lambda: key_wait.process_state(pid) == key_wait.RESTING, "sleep asleep", s)
        os.kill(pid, signal.SIGTERM)
        assert s.exit_code() == 128 + signal.SIGTERM


def no_socket_left(ending):
    """A session ended by close alone, or after its terminal was hung up, leaves no socket
    file in the temporary directory."""
    def check():
        s = TmuxSession("sleep 60")
        ending(s)
        s.close()
        assert s.socket_path and not os.path.exists(s.socket_path), s.socket_path
    return check


def main():
    checks = Checks()
    if key_wait.available():
        for name, code, kernel, expected in CHILDREN:
            checks.run("a process %s is seen as %s" % (name, expected),
                       seen_as(code, kernel, expected))
        checks.run("whole screens after each key, from the system calls", whole_screens(True))
    else:
        print("SKIP: the kernel does not show the system calls here; the screen alone is used")
    checks.run("whole screens after each key, from the screen alone", whole_screens(False))
    checks.run("a program in the pane found by its path", a_program_found_by_its_path)
    for name, ending in [("closed", lambda s: None), ("hung up, then closed", TmuxSession.hang_up)]:
        checks.run("no socket left by a session %s" % name, no_socket_left(ending))
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
