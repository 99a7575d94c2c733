"""Signals while a browse is open: clubbook in tmux browses the club games with the first
record changed and written (Modify ended with Ctrl-W), and then gets SIGTERM, SIGINT or SIGQUIT,
or loses its terminal (the tmux session is killed, which hangs the terminal up: SIGHUP). Each
time the program ends with 128 + the signal's number, the change is on disk, the header carries
the (fixed) date of the run, dbf_dump, dbfread and index_dump read the files, the store's check
passes and the locks are gone: a later clubbook reaches its menu with no error window. Where
the terminal stays, its modes are back (stty -a after the program: icanon, echo), it shows the
normal screen and the cursor.

    test_signals.py CLUBBOOK EXAMPLE_DATA_DIR TOOLS_DIR
"""

import ctypes
import os
import signal
import sys
import time

from fault_support import (browse_with_a_written_change, change_on_disk, file_states,
                           read_all_with_other_tools, store_check, stty_after, terminal_restored)
from harness import Checks, scratch_copy
from harness.clubbook import start_clubbook, wait_for_menu

PR_SET_CHILD_SUBREAPER = 36


def become_subreaper():
    """Orphans under this process come to it: a program whose shell died with the terminal can
    then be waited for here and its exit status read."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def files_whole_and_free(clubbook, tools_dir, directory):
    read_all_with_other_tools(directory)
    store_check(tools_dir, directory)
    with start_clubbook(clubbook, directory) as later:
        wait_for_menu(later)
        screen = "\n".join(later.screen())
        assert "Error Number" not in screen, screen
        later.send("Escape")
        assert later.exit_code() == 0


def signal_in_browse(number):
    def scenario(clubbook, data, tools_dir):
        directory = scratch_copy(data)
        before = file_states(directory)
        after, modes_file = stty_after(directory)
        with start_clubbook(clubbook, directory, after=after) as s:
            browse_with_a_written_change(s, directory)
            os.kill(s.program_pid(clubbook), number)
            assert s.exit_code() == 128 + number, "exit code %d" % s.exit_code()
            terminal_restored(s, modes_file)
        change_on_disk(directory, before)
        files_whole_and_free(clubbook, tools_dir, directory)
    return scenario


def exit_status_of(pid, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done == pid:
                return os.waitstatus_to_exitcode(status)
        except ChildProcessError:
            pass  # not yet handed to this process
        time.sleep(0.05)
    raise AssertionError("process %d did not end or was never handed over" % pid)


# Starts the program under a parent that never waits for it, with SIGHUP blocked in the program
# when asked (as a starting program may leave it: a blocked signal stays blocked across exec).
# The pane's shell could otherwise take the program's exit status before it dies of the hang-up
# itself; this parent dies of the hang-up without it, and the program, ended or not, goes to this
# test.
UNWAITING_PARENT = """import os, signal, sys
if os.fork() == 0:
    if sys.argv[1] == "block-hangup":
        signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGHUP})
    os.execv(sys.argv[2], sys.argv[2:])
while True:
    signal.pause()
"""


def under_unwaiting_parent(clubbook, directory, hangup):
    parent = os.path.join(directory, "unwaiting_parent.py")
    with open(parent, "w") as out:
        out.write(UNWAITING_PARENT)
    return "/usr/bin/python3 %s %s %s" % (parent, hangup, clubbook)


def terminal_closed(clubbook, data, tools_dir):
    directory = scratch_copy(data)
    command = under_unwaiting_parent(clubbook, directory, "as-is")
    before = file_states(directory)
    with start_clubbook(command, directory) as s:
        browse_with_a_written_change(s, directory)
        pid = s.program_pid(clubbook)
        s.hang_up()
        code = exit_status_of(pid)
        assert code == 128 + signal.SIGHUP, "exit status %d" % code
    change_on_disk(directory, before)
    files_whole_and_free(clubbook, tools_dir, directory)


def terminal_closed_with_hangup_blocked(clubbook, data, tools_dir):
    """The hang-up signal never arrives; every read of the closed terminal fails at once, which
    the program takes as the hang-up (it used to read the dead terminal for ever)."""
    directory = scratch_copy(data)
    command = under_unwaiting_parent(clubbook, directory, "block-hangup")
    before = file_states(directory)
    with start_clubbook(command, directory) as s:
        browse_with_a_written_change(s, directory)
        pid = s.program_pid(clubbook)
        with open("/proc/%d/status" % pid) as status:
            blocked = next(l for l in status if l.startswith("SigBlk:"))
        assert int(blocked.split()[1], 16) & (1 << (signal.SIGHUP - 1)), blocked
        s.hang_up()
        try:
            code = exit_status_of(pid)
        except AssertionError:
            os.kill(pid, signal.SIGKILL)  # still reading the closed terminal
            raise
        assert code == 128 + signal.SIGHUP, "exit status %d" % code
    change_on_disk(directory, before)
    files_whole_and_free(clubbook, tools_dir, directory)


def main():
    clubbook, data, tools_dir = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    become_subreaper()
    checks = Checks()
    checks.run("SIGTERM in a browse", signal_in_browse(signal.SIGTERM), clubbook, data, tools_dir)
    checks.run("terminal closed in a browse", terminal_closed, clubbook, data, tools_dir)
    checks.run("SIGINT in a browse", signal_in_browse(signal.SIGINT), clubbook, data, tools_dir)
    checks.run("SIGQUIT in a browse", signal_in_browse(signal.SIGQUIT), clubbook, data, tools_dir)
    checks.run("terminal closed in a browse with SIGHUP blocked", terminal_closed_with_hangup_blocked,
               clubbook, data, tools_dir)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
