"""clubbook started with the hang-up signal blocked still ends when its terminal is closed:
every read of the closed terminal fails at once, which it takes as the hang-up, closes its
tables and exits (before, it went on waiting for keys for ever, at full speed).

    test_hangup_blocked.py CLUBBOOK EXAMPLE_DATA_DIR TOOLS_DIR
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "clubbook", "core", "tests"))

from e2e_support import Checks, scratch_copy, start_clubbook, wait_for_menu  # noqa: E402

# Blocks SIGHUP (a blocked signal stays blocked across exec) and runs the program.
BLOCKER = ("import os, signal, sys; signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGHUP}); "
           "os.execv(sys.argv[1], sys.argv[1:])")


def processes_in(directory, program):
    """The processes running program with directory as their current one."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink("/proc/%s/cwd" % pid) == directory and \
                    os.readlink("/proc/%s/exe" % pid) == program:
                found.append(int(pid))
        except OSError:
            pass
    return found


def closed_terminal_ends_the_program(clubbook, data):
    scratch = os.path.realpath(scratch_copy(data))
    program = os.path.realpath(clubbook)
    script = os.path.join(scratch, "block_hangup.py")
    with open(script, "w") as out:
        out.write(BLOCKER + "\n")
    command = "/usr/bin/python3 %s %s" % (script, os.path.abspath(clubbook))
    session = start_clubbook(command, scratch)
    try:
        wait_for_menu(session)
        running = processes_in(scratch, program)
        assert running, "clubbook is not running in %s" % scratch
        blocked = open("/proc/%d/status" % running[0]).read()
        mask = int(next(l for l in blocked.splitlines() if l.startswith("SigBlk:")).split()[1], 16)
        assert mask & (1 << 0), "SIGHUP (1) is not blocked: %x" % mask
    finally:
        session.close()  # the terminal goes away
    deadline = time.monotonic() + 10
    while processes_in(scratch, program) and time.monotonic() < deadline:
        time.sleep(0.1)
    left = processes_in(scratch, program)
    for pid in left:
        os.kill(pid, 9)
    assert not left, "clubbook still runs 10 s after its terminal was closed"


def main():
    clubbook, data = sys.argv[1], sys.argv[2]
    checks = Checks()
    checks.run("a closed terminal ends clubbook with the hang-up signal blocked",
               closed_terminal_ends_the_program, clubbook, data)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
