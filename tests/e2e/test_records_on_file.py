#!/usr/bin/env python3
"""End-to-end: what clubbook writes into its tables for the fields nobody typed into, read back
byte for byte and by other dBASE readers (python3-dbfread, python3-dbf, Perl XBase's dbf_dump).
A number without a digit is written as blanks on every path that writes a record; a date left
as shown keeps its stored century; a typed two-digit year takes the century of the window
around the year on the (fixed) clock.

    test_records_on_file.py CLUBBOOK EXAMPLE_DATA_DIR
"""

import os
import struct
import subprocess
import sys
import unittest

from harness import scratch_copy
from harness.clubbook import start_clubbook, wait_for_menu

CLUBBOOK = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 2 else None
DATA = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
# The Debian python3 has the dbf and dbfread modules; the first python3 on PATH may not.
DEBIAN_PYTHON = "/usr/bin/python3"
READ_WITH_OTHER_READERS = """
import sys, dbf, dbfread
rows = list(dbfread.DBF(sys.argv[1], char_decode_errors="strict"))
table = dbf.Table(sys.argv[1])
table.open()
print(len(rows), len(table))
"""


class Table:
    """The bytes of a .DBF file, with its records cut into fields by the file's own header."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.bytes = f.read()
        self.count, self.header, self.length = struct.unpack_from("<IHH", self.bytes, 4)
        self.fields = {}
        at, offset = 32, 1
        while self.bytes[at] != 0x0D:
            name = self.bytes[at:at + 11].split(b"\0")[0].decode()
            width = self.bytes[at + 16]
            self.fields[name] = (offset, width)
            offset += width
            at += 32

    def record(self, n):
        """Record n (from 1) as it stands in the file, deletion mark first."""
        start = self.header + (n - 1) * self.length
        return self.bytes[start:start + self.length]

    def field(self, n, name):
        offset, width = self.fields[name]
        return self.record(n)[offset:offset + width]


def put_field(path, n, name, value):
    """Writes a field's bytes straight into the file, as another program would have."""
    offset, width = Table(path).fields[name]
    assert len(value) == width
    table = Table(path)
    with open(path, "r+b") as f:
        f.seek(table.header + (n - 1) * table.length + offset)
        f.write(value)


def read_by_other_readers(test, path):
    done = subprocess.run([DEBIAN_PYTHON, "-c", READ_WITH_OTHER_READERS, path], text=True,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    test.assertEqual(done.returncode, 0, "dbfread / python3-dbf on %s:\n%s" % (path, done.stderr))
    count = Table(path).count
    test.assertEqual(done.stdout.split(), [str(count), str(count)])
    dump = subprocess.run(["dbf_dump", path], text=True, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    test.assertEqual((dump.returncode, dump.stderr.strip()), (0, ""), "dbf_dump " + path)
    test.assertEqual(len(dump.stdout.splitlines()), count)


class RecordsOnFile(unittest.TestCase):
    def scratch(self):
        return scratch_copy(DATA, "cb-records-on-file-")

    def session(self, directory, clock):
        s = start_clubbook(CLUBBOOK, directory, clock=clock)
        self.addCleanup(s.close)
        wait_for_menu(s)
        return s

    def leave(self, s):
        """X leaves the browse; Esc at the main menu ends the program."""
        s.send("x")
        wait_for_menu(s)
        s.send("Escape")
        self.assertEqual(s.exit_code(), 0)

    def test_a_game_added_on_the_edit_screen(self):
        # Chess Club games, E, A; player, name, game number, date and event typed; GRADE and
        # RESULT left empty; Ctrl-W. The date's century comes from the clock's year.
        cases = [
            ("1992-03-14 14:30:00", "020225", b"19250202"),
            ("2026-12-24 21:00:00", "020225", b"20250202"),
            ("2026-12-24 21:00:00", "010146", b"19460101"),
            ("2066-01-01 09:00:00", "010146", b"20460101"),
            ("2026-12-24 21:00:00", "010100", b"20000101"),
        ]
        for clock, typed, stored in cases:
            with self.subTest(clock=clock, typed=typed):
                directory = self.scratch()
                path = os.path.join(directory, "CHESS2.DBF")
                count = Table(path).count
                s = self.session(directory, clock)
                s.send("c", "Enter")
                s.wait_for("CHESS2.DBF")
                s.send("e", "a")
                s.wait_for("Browse")
                s.type("7")
                s.send("Enter")
                s.type("Zed Added")
                s.send("Enter")
                s.type("9")
                s.send("Enter")
                s.type(typed)
                s.type("Spring")
                s.send("C-w")
                self.leave(s)
                table = Table(path)
                self.assertEqual(table.count, count + 1)
                self.assertEqual(table.field(count + 1, "NAME"), b"Zed Added      ")
                self.assertEqual(table.field(count + 1, "DATE"), stored)
                self.assertEqual(table.field(count + 1, "GRADE"), b"    ")
                self.assertEqual(table.field(count + 1, "RESULT"), b"   ")
                read_by_other_readers(self, path)

    def test_dates_of_another_program_left_as_shown(self):
        # R n Enter, then M and Enter through the five fields of the browse line.
        directory = self.scratch()
        path = os.path.join(directory, "CHESS2.DBF")
        stored = {5: b"20050706", 6: b"20240103", 7: b"20020206", 8: b"20090910"}
        for n, date in stored.items():
            put_field(path, n, "DATE", date)
        before = Table(path)
        s = self.session(directory, "2026-12-24 21:00:00")
        s.send("c", "Enter")
        s.wait_for("CHESS2.DBF")
        for n in stored:
            s.send("r")
            s.type(str(n))
            s.send("Enter", "m", "Enter", "Enter", "Enter", "Enter", "Enter")
        self.leave(s)
        after = Table(path)
        for n in stored:
            self.assertEqual(after.record(n), before.record(n), "record %d" % n)
        read_by_other_readers(self, path)

    def test_options_record_holding_a_point_without_digits(self):
        # A number written as " . " by the program's earlier showing of it reads as today and
        # is written back as blanks.
        directory = self.scratch()
        path = os.path.join(directory, "CHESS1.DBF")
        put_field(path, 1, "MOVEMENT", b"  . ")
        s = self.session(directory, "2026-12-24 21:00:00")
        s.send("Enter")
        s.wait_for(" There should be only one option entry ")
        s.send("m", "C-w")
        self.leave(s)
        self.assertEqual(Table(path).field(1, "MOVEMENT"), b"    ")
        self.assertEqual(Table(path).field(1, "YOURN"), b"Alex Merriman       ")
        read_by_other_readers(self, path)


if __name__ == "__main__":
    unittest.main()
