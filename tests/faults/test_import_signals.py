"""Stops from outside during `clubbook import club` of 200,000 games into the example data:
SIGINT, SIGTERM and SIGHUP arriving while the records are written are taken at a safe point:
the program says it was stopped and that nothing was added, ends with 128 + the signal's
number, and every file is as before, byte for byte, with no marker left. A kill -9 there leaves
the marker: the next command (`clubbook check`), or `clubbook` on the screens (in a message
box), says the import was undone, and the table holds exactly its old records, read by
dbfread, with sound indexes. python3-dbf appending a
record (as a program that keeps its own count does: over our first record) while the import
runs (it writes its record where its own count says, over our first, and cuts the file after
it): never "records added" unless all of them are there; here what stands where is told,
nothing is taken out, no marker is left to cut the other program's record at the next start,
and the indexes are mended by a reindex.

    test_import_signals.py CLUBBOOK EXAMPLE_DATA_DIR TOOLS_DIR
"""

import os
import signal
import subprocess
import sys
import time

from fault_support import (DEBIAN_PYTHON, dbfread_counts, file_states, run, store_check,
                           table_header)
from harness import Checks, scratch_copy, scratch_directory
from harness.clubbook import start_clubbook, wait_for_menu

GAMES = 200000
HEADER = "PLAYER,NAME,GAME_NO,DATE,EVENT,GRADE,RESULT\n"
POLL = 0.0005
TIMEOUT = 60

PYTHON_APPEND = """
import dbf, sys
table = dbf.Table(sys.argv[1])
table.open(dbf.READ_WRITE)
print("ready", flush=True)
sys.stdin.readline()
table.append({"player": 77, "name": "Python Append", "game_no": 1})
table.close()
print("appended", flush=True)
"""


def games_csv():
    path = os.path.join(scratch_directory("cb-import-signals-"), "games.csv")
    with open(path, "w") as out:
        out.write(HEADER)
        for n in range(GAMES):
            # Each game its own event, so that no game is the same as another (the import
            # refuses a file that holds a game twice).
            out.write("%d,Imported %d,%d,1991-06-%02d,Away %d,%d,1.0\n" % (
                100 + n % 50, n % 50, n % 999 + 1, n % 28 + 1, n, 100 + n % 90))
    return path


def wait_for(predicate, what):
    deadline = time.monotonic() + TIMEOUT
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(POLL)


def start_import(clubbook, directory, csv):
    return subprocess.Popen([clubbook, "-C", directory, "import", "club", csv],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL, text=True)


def marker(directory):
    return os.path.join(directory, "CHESS2.DBF.import")


def held_at_the_marker(program, directory):
    """The import stopped (SIGSTOP) once its marker is on disk: it is writing its records."""
    wait_for(lambda: os.path.exists(marker(directory)) or program.poll() is not None,
             "the import's marker")
    program.send_signal(signal.SIGSTOP)
    assert program.poll() is None, "the import ended before it was stopped"


def records_of(path):
    with open(path, "rb") as f:
        data = f.read()
    _, _, _, count, header_length, record_length = table_header(path)
    whole = (len(data) - header_length) // record_length
    return count, [data[header_length + i * record_length:header_length + (i + 1) * record_length]
                   for i in range(whole)]


def signal_during_import(number):
    def scenario(clubbook, data, tools_dir, csv):
        directory = scratch_copy(data)
        before = file_states(directory)
        program = start_import(clubbook, directory, csv)
        held_at_the_marker(program, directory)
        program.send_signal(number)
        program.send_signal(signal.SIGCONT)
        out, err = program.communicate(timeout=TIMEOUT)
        assert program.returncode == 128 + number, "exit %d: %s" % (program.returncode, err)
        name = signal.Signals(number).name
        assert out == "", out
        assert err == ("CHESS2.DBF: the import was stopped (%s): nothing added, the table is as "
                       "it was, with its 150 records\n" % name), err
        after = file_states(directory)
        assert sorted(after) == sorted(before), sorted(after)
        for file in before:
            assert after[file][0] == before[file][0], file + " changed"
        store_check(tools_dir, directory)
    return scenario


def kill_during_import(clubbook, data, tools_dir, csv):
    directory = scratch_copy(data)
    table = os.path.join(directory, "CHESS2.DBF")
    _, old = records_of(table)
    program = start_import(clubbook, directory, csv)
    held_at_the_marker(program, directory)
    program.send_signal(signal.SIGKILL)
    program.communicate(timeout=TIMEOUT)
    assert os.path.exists(marker(directory)), "no marker after the kill"
    code, out, err = run([clubbook, "-C", directory, "check"])
    assert code == 0, "check: %d %s%s" % (code, out, err)
    assert err.startswith("CHESS2.DBF: an import that did not finish was undone: the table is "
                          "back at its 150 records\n"), err
    assert not os.path.exists(marker(directory)), "the marker stays"
    count, now = records_of(table)
    assert (count, now) == (150, old), "%d records, %d whole" % (count, len(now))
    assert dbfread_counts(table) == (150, 150)
    store_check(tools_dir, directory)
    code, out, err = run([clubbook, "-C", directory, "check"])
    assert (code, err) == (0, ""), (code, err)


def kill_during_import_then_the_screens(clubbook, data, tools_dir, csv):
    directory = scratch_copy(data)
    table = os.path.join(directory, "CHESS2.DBF")
    _, old = records_of(table)
    program = start_import(clubbook, directory, csv)
    held_at_the_marker(program, directory)
    program.send_signal(signal.SIGKILL)
    program.communicate(timeout=TIMEOUT)
    with start_clubbook(clubbook, directory) as screens:
        screens.wait_for("An import that did not finish was undone")
        screen = "\n".join(screens.screen())
        assert "CHESS2.DBF is back at its 150 records" in screen, screen
        screens.send("Enter")
        wait_for_menu(screens)
        assert "Error Number" not in "\n".join(screens.screen())
        screens.send("Escape")
        assert screens.exit_code() == 0
    assert not os.path.exists(marker(directory)), "the marker stays"
    assert records_of(table) == (150, old)
    store_check(tools_dir, directory)


def foreign_writer_during_import(clubbook, data, tools_dir, csv):
    directory = scratch_copy(data)
    table = os.path.join(directory, "CHESS2.DBF")
    _, old = records_of(table)
    python = subprocess.Popen([DEBIAN_PYTHON, "-c", PYTHON_APPEND, table], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    assert python.stdout.readline() == "ready\n"
    size = os.path.getsize(table)
    program = start_import(clubbook, directory, csv)
    wait_for(lambda: os.path.getsize(table) > size + 100000 or program.poll() is not None,
             "the import's first records")
    program.send_signal(signal.SIGSTOP)
    python.stdin.write("go\n")
    python.stdin.flush()
    assert python.stdout.readline() == "appended\n"
    python.wait(timeout=TIMEOUT)
    program.send_signal(signal.SIGCONT)
    out, err = program.communicate(timeout=TIMEOUT)
    count, now = records_of(table)
    ours = sum(1 for r in now if b"Imported" in r)
    theirs = sum(1 for r in now if b"Python Append" in r)
    print("exit %d, %d records: %d ours, %d the other program's" % (
        program.returncode, count, ours, theirs))
    assert "records added" not in out or ours == GAMES, "%r with %d of ours" % (out, ours)
    assert program.returncode == 1, "exit %d: %s %s" % (program.returncode, out, err)
    assert now[:150] == old, "an old record changed"
    assert theirs == 1, "the other program's record is gone"
    assert count == len(now), "header %d, records %d" % (count, len(now))
    assert err.startswith("CHESS2.DBF: another program wrote to the table while the import ran; "
                          "nothing was taken out:\n  records 1 to 150: there before the import\n"
                          "  record 151: another program's\n"), err
    assert err.endswith("CHESS2.DBF: %d of the %d records of the import are in the table; its "
                        "indexes are out of date: run 'clubbook reindex'\n" % (ours, GAMES)), err
    assert not os.path.exists(marker(directory)), "a marker would cut the other program's record"
    code, _, err = run([clubbook, "-C", directory, "reindex"])
    assert code == 0, err
    store_check(tools_dir, directory)


def main():
    clubbook, data, tools_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    csv = games_csv()
    checks = Checks()
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        checks.run("%s during an import" % signal.Signals(number).name,
                   signal_during_import(number), clubbook, data, tools_dir, csv)
    checks.run("kill -9 during an import, then the next command",
               kill_during_import, clubbook, data, tools_dir, csv)
    checks.run("kill -9 during an import, then the screens",
               kill_during_import_then_the_screens, clubbook, data, tools_dir, csv)
    checks.run("python3-dbf appends while an import runs",
               foreign_writer_during_import, clubbook, data, tools_dir, csv)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
