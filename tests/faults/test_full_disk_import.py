"""A real full disk during an import: the example data on a small tmpfs filled up but for the
files' last pages, then `clubbook import club` of more games than those pages hold. The import
(its backup made first, in room kept for it) fails with 160 "Writing to File" for CHESS2.DBF
and says nothing was added; the table is cut
back to its old records byte for byte (read by dbf_dump and dbfread), and its indexes are sound
or, once there is room, mended by `clubbook reindex`: index_dump lists every record once in key
order and the store's check passes. With room, the same import adds every game.

    test_full_disk_import.py CLUBBOOK EXAMPLE_DATA_DIR TOOLS_DIR
"""

import os
import shutil
import sys
import tempfile

from fault_support import count_from_length, dbf_dump_rows, dbfread_counts, run, store_check
from test_full_disk import fill_up, indexes_list_every_record_in_order, on_small_tmpfs

GAMES = 400  # far more than the table's last page holds
HEADER = "PLAYER,NAME,GAME_NO,DATE,EVENT,GRADE,RESULT\n"


def games_csv(folder):
    path = os.path.join(folder, "games.csv")
    with open(path, "w") as out:
        out.write(HEADER)
        for n in range(GAMES):
            out.write("%d,Imported %d,%d,1991-06-%02d,Away,%d,1.0\n" % (
                100 + n % 50, n % 50, n % 999 + 1, n % 28 + 1, 100 + n % 90))
    return path


def records(path):
    with open(path, "rb") as table:
        data = table.read()
    header, length = int.from_bytes(data[8:10], "little"), int.from_bytes(data[10:12], "little")
    count = int.from_bytes(data[4:8], "little")
    return count, data[header:header + count * length]


def table_as_before(path, before):
    count, now = records(path)
    assert (count, now) == before, "%d records now, %d before" % (count, before[0])
    assert count == count_from_length(path), "header %d, whole records %d" % (
        count, count_from_length(path))
    assert len(dbf_dump_rows(path)) == count, "dbf_dump"
    assert dbfread_counts(path) == (count, count), dbfread_counts(path)


PAGE = 4096
BACKED_UP = ("CHESS2.DBF", "CH2.NDX", "CH3.NDX")  # the import's backup, made before it writes


def keep_room_for_the_backup(mount_point):
    """A file as large as the pages the import's backup takes (the copies and their record),
    to be removed once the disk is full: then the backup is made and the import meets the full
    disk."""
    pages = sum(-(-os.path.getsize(os.path.join(mount_point, n)) // PAGE) for n in BACKED_UP) + 1
    room = os.path.join(mount_point, "ROOM")
    with open(room, "wb") as f:
        f.write(b"\0" * pages * PAGE)
    return room


def import_on_full_disk(clubbook, data, tools_dir, mount_point):
    for name in os.listdir(data):
        shutil.copy(os.path.join(data, name), mount_point)
    room = keep_room_for_the_backup(mount_point)
    print("filler takes %d bytes" % fill_up(mount_point))
    os.remove(room)
    scratch = tempfile.mkdtemp(prefix="cb-import-")
    try:
        csv = games_csv(scratch)
        table = os.path.join(mount_point, "CHESS2.DBF")
        before = records(table)
        code, out, err = run([clubbook, "-C", mount_point, "import", "club", csv])
        print(err.strip())
        assert code == 1, "exit code %d" % code
        assert out == "", out
        assert "CHESS2.DBF: Writing to File (error 160)" in err, err
        assert ("CHESS2.DBF: nothing added from %s: the table is as it was, with its %d records\n"
                % (csv, before[0])) in err, err
        table_as_before(table, before)
        told_to_reindex = "CHESS2.DBF: its indexes could not be rebuilt: run 'clubbook " \
                          "reindex' once there is room\n" in err
        os.remove(os.path.join(mount_point, "FILLER"))
        code, _, err = run([clubbook, "-C", mount_point, "check"])
        if code != 0:  # an index the full disk kept from being rebuilt
            print("check before the reindex:\n" + err.strip())
            assert told_to_reindex, "the import did not say the indexes need a reindex"
            code, out, err = run([clubbook, "-C", mount_point, "reindex"])
            assert code == 0, "reindex: %d %s" % (code, err)
        table_as_before(table, before)
        indexes_list_every_record_in_order(mount_point)
        store_check(tools_dir, mount_point)
        code, out, err = run([clubbook, "-C", mount_point, "import", "club", csv])
        assert (code, out, err) == (0, "CHESS2.DBF: %d records added\n" % GAMES, ""), (code, out, err)
        indexes_list_every_record_in_order(mount_point)
        store_check(tools_dir, mount_point)
    finally:
        shutil.rmtree(scratch)


def main():
    clubbook, data, tools_dir = (os.path.abspath(a) for a in sys.argv[1:4])
    return on_small_tmpfs("cb-full-disk-import-", "full disk during an import",
                          import_on_full_disk, clubbook, data, tools_dir)


if __name__ == "__main__":
    sys.exit(main())
