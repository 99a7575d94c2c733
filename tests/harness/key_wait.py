"""Whether the processes in a terminal wait for a key, from the system call each one is blocked
in (/proc/PID/task/TID/syscall), with the call numbers of the machine the tests run on.

A program waits for a key blocked in a call that waits for input (clubbook's terminal layer
sits in poll with a 100 ms timeout, userguide's console in read); a parent shell waits for its
child and a paused page in a sleep; a program stopped by a job-control signal draws nothing
until it is continued. Any other state (running, blocked writing its screen to a terminal that
has not taken it yet, in disk I/O, stopped by a tracer) is busy.
"""

import functools
import os
import shutil
import subprocess

from .processes import kernel_state

INPUT_CALLS = ("read", "poll", "ppoll", "ppoll_time64", "select", "_newselect", "pselect6",
               "pselect6_time64", "epoll_wait", "epoll_pwait", "epoll_pwait2")
RESTING_CALLS = ("nanosleep", "clock_nanosleep", "clock_nanosleep_time64", "wait4", "waitid",
                 "pause", "rt_sigsuspend")
COMPILERS = ("cc", "gcc", "clang", "c++")


@functools.lru_cache(maxsize=None)
def call_names():
    """{number: name} of the calls above on this machine, from the C library's headers as the
    machine's own compiler sees them; empty when there is no compiler to ask."""
    compiler = next((shutil.which(c) for c in COMPILERS if shutil.which(c)), None)
    if compiler is None:
        return {}
    done = subprocess.run([compiler, "-E", "-dM", "-x", "c", "-"], input="#include <sys/syscall.h>\n",
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    names = {}
    for line in done.stdout.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1].startswith("__NR_") and parts[2].isdigit():
            name = parts[1][len("__NR_"):]
            if name in INPUT_CALLS + RESTING_CALLS:
                names[int(parts[2])] = name
    return names


BUSY, RESTING, INPUT, GONE, UNKNOWN = "busy", "resting", "waiting for input", "gone", "unknown"


def _read(path):
    with open(path) as f:
        return f.read()


def task_state(pid, tid):
    """What one thread does: BUSY, RESTING, INPUT, GONE, or UNKNOWN when the kernel does not
    say (no /proc/PID/syscall, or no right to read it)."""
    state = kernel_state(pid, tid)
    if state in (None, "Z", "X"):
        return GONE
    if state == "T":
        return RESTING  # stopped (SIGTSTP, SIGSTOP) until SIGCONT
    if state != "S":
        return BUSY  # running, in disk I/O, stopped by a tracer
    try:
        call = _read("/proc/%d/task/%d/syscall" % (pid, tid)).split()[0]
    except (OSError, IndexError):
        return UNKNOWN
    if not call.isdigit():
        return BUSY  # "running", or -1: blocked outside a system call
    name = call_names().get(int(call))
    if name in INPUT_CALLS:
        return INPUT
    return RESTING if name in RESTING_CALLS else BUSY


def process_state(pid):
    """A process's state over its threads: BUSY when one is busy, INPUT when one waits for input
    and the rest rest, RESTING when all rest."""
    try:
        tids = [int(t) for t in os.listdir("/proc/%d/task" % pid)]
    except OSError:
        return GONE
    states = {task_state(pid, tid) for tid in tids} - {GONE}
    for state in (UNKNOWN, BUSY, INPUT, RESTING):
        if state in states:
            return state
    return GONE


def input_read(pid):
    """The bytes the process has read so far (rchar of /proc/PID/io), or None."""
    try:
        for line in _read("/proc/%d/io" % pid).splitlines():
            if line.startswith("rchar:"):
                return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return None


def available():
    """Whether the system calls of this machine are known and /proc shows them."""
    return bool(call_names()) and os.path.exists("/proc/self/task/%d/syscall" % os.getpid())
