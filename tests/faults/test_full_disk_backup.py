"""A real full disk when a backup is due: the example club on a small tmpfs filled up but for the
files' last pages. `clubbook pack` and `clubbook import club` cannot copy their tables into
backup/ and refuse (exit 1) with the file that could not be written and "nothing changed";
every file, and the folder, is byte for byte as before (no backup folder is left behind). With
room, the import is made and backed up; on a full disk again `clubbook undo` cannot write the
tables it would put back and restores nothing; with room it puts them back.

    test_full_disk_backup.py CLUBBOOK EXAMPLE_DATA_DIR TOOLS_DIR
"""

import os
import re
import shutil
import sys
import tempfile

from fault_support import run, store_check
from test_full_disk import fill_up, on_small_tmpfs

CSV = "PLAYER,NAME,GAME_NO,DATE,EVENT,GRADE,RESULT\n13,Mary Oakes,1,1991-06-01,Away,120,1.0\n"
REFUSED = re.compile(r"clubbook: backup(/\d{4}-\d\d-\d\dT\d{6}(-\d+)?/CHESS2\.DBF)?: cannot be "
                     r"(written|made) \(No space left on device\): nothing changed\n$")


def tree_state(folder):
    """Every file and folder below folder, with each file's bytes and modification time."""
    state = {}
    for root, folders, files in os.walk(folder):
        for name in folders:
            state[os.path.relpath(os.path.join(root, name), folder)] = "folder"
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                state[os.path.relpath(path, folder)] = (f.read(), os.stat(path).st_mtime_ns)
    return state


def delete_record(path, record):
    """Marks a record deleted in place, as another dBASE program would."""
    with open(path, "r+b") as f:
        head = f.read(12)
        header_length = int.from_bytes(head[8:10], "little")
        record_length = int.from_bytes(head[10:12], "little")
        f.seek(header_length + (record - 1) * record_length)
        f.write(b"*")


def refused_on_full_disk(clubbook, mount_point, command):
    before = tree_state(mount_point)
    code, out, err = run([clubbook, "-C", mount_point] + command)
    print(" ".join(command) + ": " + err.strip())
    assert (code, out) == (1, ""), (code, out, err)
    assert REFUSED.match(err), err
    assert tree_state(mount_point) == before, "the folder changed"


def backups_on_full_disk(clubbook, data, tools_dir, mount_point):
    for name in os.listdir(data):
        shutil.copy(os.path.join(data, name), mount_point)
    delete_record(os.path.join(mount_point, "CHESS2.DBF"), 3)
    original = tree_state(mount_point)
    scratch = tempfile.mkdtemp(prefix="cb-backup-")
    try:
        games = os.path.join(scratch, "june.csv")
        with open(games, "w") as f:
            f.write(CSV)
        print("filler takes %d bytes" % fill_up(mount_point))
        refused_on_full_disk(clubbook, mount_point, ["pack"])
        refused_on_full_disk(clubbook, mount_point, ["import", "club", games])

        os.remove(os.path.join(mount_point, "FILLER"))
        code, out, err = run([clubbook, "-C", mount_point, "import", "club", games])
        assert (code, out, err) == (0, "CHESS2.DBF: 1 record added\n", ""), (code, out, err)
        fill_up(mount_point)
        before = tree_state(mount_point)
        code, out, err = run([clubbook, "-C", mount_point, "undo"])
        print("undo: " + err.strip())
        assert (code, out) == (1, ""), (code, out, err)
        assert re.match(r"clubbook: (CHESS2\.DBF|CH2\.NDX|CH3\.NDX): cannot be written \(No space "
                        r"left on device\): nothing restored\n$", err), err
        assert tree_state(mount_point) == before, "the folder changed"

        os.remove(os.path.join(mount_point, "FILLER"))
        code, out, err = run([clubbook, "-C", mount_point, "undo"])
        assert code == 0 and err == "", (code, out, err)
        now = tree_state(mount_point)
        for name in ("CHESS2.DBF", "CH2.NDX", "CH3.NDX"):
            assert now[name][0] == original[name][0], name + " is not as it was"
        store_check(tools_dir, mount_point)
    finally:
        shutil.rmtree(scratch)


def main():
    clubbook, data, tools_dir = (os.path.abspath(a) for a in sys.argv[1:4])
    return on_small_tmpfs("cb-full-disk-backup-", "full disk when a backup is due",
                          backups_on_full_disk, clubbook, data, tools_dir)


if __name__ == "__main__":
    sys.exit(main())
