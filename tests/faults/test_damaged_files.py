"""clubbook in a real terminal on the example data with a CH2.NDX whose root points back to
itself, and with CH4.NDX (keyed on GAME_NO) copied over CH2.NDX: start-up shows the error window 140 "Reading from File" for CH2.NDX, the main menu
comes after a key, Reindex rebuilds the index and Quit ends with code 0; index_dump (Perl
XBase) then reads every record of CHESS2.DBF from CH2.NDX in key order.

    test_damaged_files.py CLUBBOOK EXAMPLE_DATA_DIR TOOLS_DIR
"""

import os
import shutil
import struct
import subprocess
import sys

from harness import Checks, scratch_copy, wait_until
from harness.clubbook import highlighted_item, start_clubbook, wait_for_menu

BLOCK = 512
NUMERIC_ENTRY = 16  # the group length of a numeric key
OPTIONS_ITEM = "Options".ljust(31)
ERROR_ROWS = {
    1: "          Error Number:    140",
    3: "          Reading from File",
    4: "          CH2.NDX",
    6: "          Press a key ...",
}


def make_root_loop(path):
    """The root block's third child pointer names the root itself."""
    with open(path, "r+b") as f:
        (root,) = struct.unpack("<I", f.read(4))
        f.seek(root * BLOCK + 4 + 2 * NUMERIC_ENTRY)
        f.write(struct.pack("<I", root))


def records_by_player(path):
    """CHESS2.DBF's record numbers in PLAYER order (by value, equal players by record)."""
    with open(path, "rb") as f:
        data = f.read()
    header_length, record_length = struct.unpack("<HH", data[8:12])
    offset, at = 1, 32
    while data[at] != 0x0D:
        name = data[at:at + 11].split(b"\0")[0].decode("ascii")
        width = data[at + 16]
        if name == "PLAYER":
            break
        offset += width
        at += 32
    count = (len(data) - header_length) // record_length
    keys = []
    for n in range(1, count + 1):
        start = header_length + (n - 1) * record_length + offset
        text = data[start:start + width].decode("ascii").strip()
        keys.append((float(text) if text else 0.0, n))
    return [n for _, n in sorted(keys)]


def copy_personal_index(path):
    """CH4.NDX, the personal games by GAME_NO, in place of the club's index by PLAYER."""
    shutil.copyfile(os.path.join(os.path.dirname(path), "CH4.NDX"), path)


def index_dump_records(path):
    out = subprocess.run(["index_dump", path, "x"], stdout=subprocess.PIPE, text=True,
                         check=True).stdout
    return [int(line.split()[-1]) for line in out.splitlines() if line.strip()]


def damaged_index_is_reported_and_rebuilt(clubbook, data, damage):
    scratch = scratch_copy(data)
    try:
        run_on_damaged_index(clubbook, scratch, damage)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run_on_damaged_index(clubbook, scratch, damage):
    damage(os.path.join(scratch, "CH2.NDX"))
    with start_clubbook(clubbook, scratch) as s:
        screen = s.wait_for("Error Number:")
        for row, text in ERROR_ROWS.items():
            assert screen[row].rstrip() == text, "row %d: %r\n%s" % (row, screen[row], "\n".join(screen))
        s.send("Space")
        wait_for_menu(s)
        s.send("r")
        wait_until(lambda: (highlighted_item(s) or "").startswith("Reindex"), "Reindex highlighted", s)
        s.send("Enter")
        # The menu is built anew after the action, with the highlight on its first item.
        wait_until(lambda: highlighted_item(s) == OPTIONS_ITEM, "the menu after Reindex", s, 30.0)
        assert not any("Error Number:" in line for line in s.screen()), "\n".join(s.screen())
        s.send("q")
        wait_until(lambda: (highlighted_item(s) or "").startswith("Quit"), "Quit highlighted", s)
        s.send("Enter")
        code = s.exit_code()
        assert code == 0, "exit code %d" % code
    expected = records_by_player(os.path.join(scratch, "CHESS2.DBF"))
    dumped = index_dump_records(os.path.join(scratch, "CH2.NDX"))
    assert len(expected) > 0
    assert dumped == expected, "index_dump read %d entries: %r\nexpected %r" % (
        len(dumped), dumped, expected)


def main():
    clubbook, data = sys.argv[1], sys.argv[2]
    checks = Checks()
    checks.run("looping CH2.NDX: the error window, the menu, Reindex, Quit",
               damaged_index_is_reported_and_rebuilt, clubbook, data, make_root_loop)
    checks.run("CH4.NDX over CH2.NDX: the error window, the menu, Reindex by PLAYER, Quit",
               damaged_index_is_reported_and_rebuilt, clubbook, data, copy_personal_index)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
