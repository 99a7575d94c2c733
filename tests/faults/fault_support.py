"""What the fault tests share beside the harness: the state of every file in a folder, the
independent dBASE readers, the header of a table, the fault tools, and the terminal's modes
after the program."""

import os
import signal
import struct
import subprocess
import sys
import time

from harness import Checks, scratch_directory, wait_until
from harness.clubbook import FAKE_TIME, wait_for_menu

# The Debian python3 has the dbf and dbfread modules; the first python3 on PATH may not.
DEBIAN_PYTHON = "/usr/bin/python3"
TABLES = ("CHESS1.DBF", "CHESS2.DBF", "CHESS3.DBF")
INDEXES = ("CH1.NDX", "CH2.NDX", "CH3.NDX", "CH4.NDX")
CHANGED_NAME = "Zed Changed"

DBFREAD_ROWS = """
import sys, dbfread
table = dbfread.DBF(sys.argv[1], char_decode_errors="strict")
rows = list(table)
print(table.header.numrecords, len(rows))
"""


def file_states(directory):
    """Every file's bytes and modification time (in nanoseconds), by name."""
    states = {}
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        with open(path, "rb") as f:
            states[name] = (f.read(), os.stat(path).st_mtime_ns)
    return states


def changed_files(before, after):
    names = sorted(set(before) | set(after))
    return [name for name in names if before.get(name) != after.get(name)]


def run(command, cwd=None, timeout=60):
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, text=True, timeout=timeout)
    return done.returncode, done.stdout, done.stderr


def dbf_dump_rows(path):
    """The records as Perl XBase's dbf_dump lists them; fails when it cannot read the table."""
    code, out, err = run(["dbf_dump", path])
    assert code == 0 and not err.strip(), "dbf_dump %s: %d %s" % (path, code, err)
    return out.splitlines()


def dbfread_counts(path):
    """(header count, records read) as python3-dbfread sees the table."""
    code, out, err = run([DEBIAN_PYTHON, "-c", DBFREAD_ROWS, path])
    assert code == 0, "dbfread %s: %d %s" % (path, code, err)
    header, rows = out.split()
    return int(header), int(rows)


def index_dump_entries(path):
    """(key as printed, record number) of every entry, as Perl XBase's index_dump walks them."""
    code, out, err = run(["index_dump", path, "x"])
    assert code == 0 and not err.strip(), "index_dump %s: %d %s" % (path, code, err)
    entries = []
    for line in out.splitlines():
        key, _, record = line.rpartition(" ")
        entries.append((key.strip(), int(record)))
    return entries


def read_all_with_other_tools(directory):
    for name in TABLES:
        dbf_dump_rows(os.path.join(directory, name))
        dbfread_counts(os.path.join(directory, name))
    for name in INDEXES:
        index_dump_entries(os.path.join(directory, name))


def table_header(path):
    """(year, month, day, record count, header length, record length) of a table's header."""
    with open(path, "rb") as f:
        head = f.read(12)
    year, month, day = head[1], head[2], head[3]
    count, header_length, record_length = struct.unpack("<IHH", head[4:12])
    return 1900 + year, month, day, count, header_length, record_length


def count_from_length(path):
    """The record count the file length gives: a trailing end mark or part record is not one."""
    _, _, _, _, header_length, record_length = table_header(path)
    return max(0, os.path.getsize(path) - header_length) // record_length


def fake_date():
    year, month, day = FAKE_TIME.split()[0].split("-")
    return int(year), int(month), int(day)


def tool(tools_dir, name):
    return os.path.abspath(os.path.join(tools_dir, "fault_tool_" + name))


def store_check(tools_dir, directory, reindex=False):
    """The store's own check of every index against its table (after clubbook's reindex when
    asked); fails with the tool's report when a problem or an error is found."""
    command = [tool(tools_dir, "store_check")] + (["reindex"] if reindex else [])
    code, out, err = run(command, cwd=directory, timeout=120)
    assert code == 0, "store check in %s: %d\n%s%s" % (directory, code, out, err)
    return out


def stty_after(directory):
    """The pane command that keeps the terminal's modes once the program has ended, and the
    file they go to."""
    modes_file = os.path.join(scratch_directory("cb-stty-"), os.path.basename(directory) + ".stty")
    return "stty -a > %s 2>&1" % modes_file, modes_file


def browse_with_a_written_change(session, directory):
    """The club games browse, its first record's name changed by Modify and written (the
    browse stays open)."""
    wait_for_menu(session)
    session.send("c", "Enter")
    session.wait_for("CHESS2.DBF")
    wait_until(lambda: "Ann Whitlow" in session.screen()[5], "the first record", session)
    session.send("m", "Enter", "C-y")
    session.type(CHANGED_NAME)
    session.send("C-w")
    table = os.path.join(directory, "CHESS2.DBF")

    def written():
        with open(table, "rb") as f:
            return CHANGED_NAME.encode() in f.read()
    wait_until(written, "the change written", session)


def change_on_disk(directory, before):
    """The browse's change is in CHESS2, dated with the run's date; no other file changed."""
    changed = changed_files(before, file_states(directory))
    assert changed == ["CHESS2.DBF"], "changed files %r" % changed
    path = os.path.join(directory, "CHESS2.DBF")
    first = dbf_dump_rows(path)[0]
    assert first.startswith("1:%s:" % CHANGED_NAME), first
    year, month, day, _, _, _ = table_header(path)
    assert (year, month, day) == fake_date(), "header date %r" % ((year, month, day),)


def terminal_restored(session, modes_file):
    wait_until(lambda: os.path.exists(modes_file) and os.path.getsize(modes_file) > 0,
               "stty -a", session)
    with open(modes_file) as f:
        modes = f.read().split()
    for wanted in ("icanon", "echo", "icrnl", "opost"):
        assert wanted in modes, "%s not set: %s" % (wanted, " ".join(modes))
    assert session.pane_info("alternate_on") == "0", "the alternate screen is still shown"
    assert session.pane_info("cursor_flag") == "1", "the cursor is hidden"


def run_seeded(title, test):
    """The main of a test of random moments: test(clubbook, data, tools_dir, seed), seeded from
    CB_FAULT_SEED or the clock and printed, so that a failing run can be repeated."""
    clubbook, data, tools_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    seed = int(os.environ.get("CB_FAULT_SEED", time.time()))
    print("seed", seed)
    checks = Checks()
    checks.run(title, test, clubbook, data, tools_dir, seed)
    return checks.finish()


def kill_tool_after(tools_dir, name, directory, delay):
    """Starts the tool loop name in directory and kills it with SIGKILL after delay seconds (the
    moment the test picked); its standard output up to then."""
    loop = subprocess.Popen([tool(tools_dir, name)], cwd=directory,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL)
    time.sleep(delay)
    loop.send_signal(signal.SIGKILL)
    out, err = loop.communicate(timeout=30)
    assert loop.returncode == -signal.SIGKILL, "the loop ended by itself (%d): %s" % (
        loop.returncode, err.decode())
    return out.decode()
