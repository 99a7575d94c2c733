"""kill -9 in the middle of a run of appends: fault_tool_append_loop adds club games to CHESS2
as the browse's Add does and is killed at random moments, the first few very early. After each
kill the table is read whole by dbf_dump and dbfread, its header counts every record the tool
reported and no part record, and Reindex restores CH2 and CH3: index_dump lists every record
in key order and the store's check passes. The first repair is clubbook's own Reindex in tmux,
the others go through the same reindex in the check tool.

    test_kill_during_appends.py CLUBBOOK EXAMPLE_DATA_DIR TOOLS_DIR
"""

import os
import random
import sys

from fault_support import (INDEXES, count_from_length, dbf_dump_rows, dbfread_counts,
                           index_dump_entries, kill_tool_after, run_seeded, store_check,
                           table_header)
from harness import scratch_copy, wait_until
from harness.clubbook import MENU_TITLE, start_clubbook, wait_for_menu

KILLS = 20
EARLY_DELAYS = (0.0, 0.002, 0.01, 0.03)


def appended_records(output):
    return [int(line.split()[1]) for line in output.splitlines() if line.startswith("appended ")]


def kill_appends(tools_dir, directory, delay):
    """Runs the append loop until SIGKILL after delay seconds; the record numbers it reported
    as appended."""
    return appended_records(kill_tool_after(tools_dir, "append_loop", directory, delay))


def table_whole(directory, reported):
    """The table after a kill: both readers read it, its header holds every reported record and
    nothing the file does not hold in full. True when a record was left uncounted."""
    path = os.path.join(directory, "CHESS2.DBF")
    _, _, _, header_count, header_length, record_length = table_header(path)
    in_file = count_from_length(path)
    remainder = (os.path.getsize(path) - header_length) % record_length
    assert remainder in (0, 1), "a part record or more than the end mark: %d bytes" % remainder
    last = reported[-1] if reported else 0
    assert header_count >= last, "header count %d, reported %d" % (header_count, last)
    assert header_count <= in_file, "header counts %d, file holds %d" % (header_count, in_file)
    # Between the record's bytes and its count only one record can be on the way.
    assert in_file - header_count <= 1, "header %d, file %d" % (header_count, in_file)
    rows = dbf_dump_rows(path)
    assert len(rows) == header_count
    wrong = [r for r in reported if ":Loop " not in rows[r - 1] or
             not rows[r - 1].endswith(":appended")]
    assert wrong == [], "reported records not as the loop wrote them: %r" % wrong
    counted, read = dbfread_counts(path)
    assert counted == header_count and read in (header_count, in_file), (counted, read)
    return in_file > header_count


def indexes_agree(tools_dir, directory):
    try:
        store_check(tools_dir, directory)
        return True
    except AssertionError:
        return False


def key_order(entries, numeric=True):
    keys = [float(key) if numeric else key for key, _ in entries]
    return all(a <= b for a, b in zip(keys, keys[1:]))


def indexes_restored(tools_dir, directory):
    """After Reindex: each index of CHESS2 has one entry per record, in key order, and the
    header counts every record."""
    path = os.path.join(directory, "CHESS2.DBF")
    records = table_header(path)[3]
    assert records == count_from_length(path), "the header count was not put right"
    for name in ("CH2.NDX", "CH3.NDX"):
        entries = index_dump_entries(os.path.join(directory, name))
        assert sorted(r for _, r in entries) == list(range(1, records + 1)), \
            "%s: %d entries for %d records" % (name, len(entries), records)
        assert key_order(entries), "%s: keys out of order" % name
    store_check(tools_dir, directory)


def error_window_shown(session):
    return any("Error Number:" in line for line in session.screen())


def reindex_in_clubbook(clubbook, directory):
    with start_clubbook(clubbook, directory) as s:
        # An index the kill left behind its table is reported at the start (140 with its
        # name); a key goes on to the next window or the menu.
        for _ in INDEXES:
            wait_until(lambda: error_window_shown(s) or any(MENU_TITLE in line
                                                            for line in s.screen()),
                       "an error window or the menu", s)
            if not error_window_shown(s):
                break
            assert any("Reading from File" in line for line in s.screen()), "\n".join(s.screen())
            shown = s.screen()
            s.send("Space")
            wait_until(lambda: s.screen() != shown, "the screen after the key", s)
        wait_for_menu(s)
        s.send("r")
        s.send("Enter")
        wait_for_menu(s, timeout=30)
        s.send("q")
        s.send("Enter")
        assert s.exit_code() == 0


def kills(clubbook, data, tools_dir, seed):
    rng = random.Random(seed)
    delays = list(EARLY_DELAYS) + [rng.uniform(0.05, 0.6) for _ in range(KILLS - len(EARLY_DELAYS))]
    directory = scratch_copy(data)
    total = uncounted = behind = 0
    for attempt, delay in enumerate(delays):
        reported = kill_appends(tools_dir, directory, delay)
        total += len(reported)
        try:
            uncounted += table_whole(directory, reported)
            behind += not indexes_agree(tools_dir, directory)
            if attempt == 0:
                reindex_in_clubbook(clubbook, directory)
            else:
                store_check(tools_dir, directory, reindex=True)
            indexes_restored(tools_dir, directory)
        except AssertionError as error:
            raise AssertionError("kill %d after %.3f s, %d appends reported: %s" % (
                attempt + 1, delay, len(reported), error))
    print("%d kills, %d appends reported in all; %d left a record written but not counted, "
          "%d left an index behind the table" % (len(delays), total, uncounted, behind))


if __name__ == "__main__":
    sys.exit(run_seeded("kill -9 during appends", kills))
