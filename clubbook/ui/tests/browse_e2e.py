"""The browse in a real terminal: browse_demo over a fresh games table in tmux, driven with
real key sequences (arrows, PgDn, Alt-A, Ctrl-W, Esc, X); the screen is checked on the way and
the files afterwards with the independent readers dbf_dump and index_dump.

    browse_e2e.py BROWSE_DEMO
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

from harness import TmuxSession, wait_until

FIRST_LINE_ROW = 5  # screen row of record line 0


def line(session, n):
    return session.screen()[FIRST_LINE_ROW + n][2:30].rstrip()


def deletion_marks(path):
    with open(path, "rb") as f:
        data = f.read()
    count, header, length = struct.unpack("<IHH", data[4:12])
    return [chr(data[header + i * length]) for i in range(count)]


def main():
    demo = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="cb-browse-e2e-")
    try:
        with TmuxSession(demo, cwd=work) as s:
            s.wait_for(" Help   Modify   Add   Position   Find   Edit     Exit")
            wait_until(lambda: line(s, 2).startswith("  30 Leeds    1.0"), "the records", s)
            assert line(s, 0).startswith("  10 York     0.5    /  /"), line(s, 0)
            frame_row = s.screen()[1]

            # A pull-down hangs under its bar item, its frame over the data window's frame,
            # and leaves nothing behind when it closes.
            s.send("Right", "Enter")
            screen = s.wait_for("Undelete Record")
            assert screen[1].startswith("╔═══════┌─────────────────┐═══"), screen[1]
            assert screen[5].startswith("║   10 Y└─────────────────┘"), screen[5]
            s.send("Escape")
            wait_until(lambda: "Undelete Record" not in "\n".join(s.screen()), "the close", s)
            assert s.screen()[1] == frame_row
            assert line(s, 0).startswith("  10 York")

            # Esc in the bar does nothing; Down and PgDn reach the last record.
            s.send("Escape", "Down", "PgDn")
            wait_until(lambda: s.cursor() == (FIRST_LINE_ROW + 2, 3), "the last line", s)

            # Alt-A edits a new record on the next line; the last field ends and appends it.
            s.send("M-a")
            wait_until(lambda: s.cursor() == (FIRST_LINE_ROW + 3, 3), "the new line", s)
            s.type("40")
            s.send("Enter")
            s.type("Derby")
            s.send("Enter")
            s.type("1.")
            s.send("Enter")
            s.type("250391")
            wait_until(lambda: line(s, 3) == "  40 Derby    1.0  25/03/91", "the new record", s)

            # Modify ended with Ctrl-W writes; Esc drops the changes.
            s.send("m", "Enter", "C-y")
            s.type("Bath")
            s.send("C-w")
            wait_until(lambda: line(s, 3) == "  40 Bath     1.0  25/03/91", "the change", s)
            s.send("m")
            s.type("99")
            wait_until(lambda: line(s, 3).startswith(" 990 Bath"), "the typing", s)
            s.send("Escape")
            wait_until(lambda: line(s, 3).startswith("  40 Bath"), "the dropped change", s)

            # Up, then D marks record 30 for deletion.
            s.send("Up", "d")
            wait_until(lambda: line(s, 2).startswith("* 30 Leeds"), "the mark", s)

            s.send("x")
            assert s.exit_code() == 0

        rows = subprocess.run(["dbf_dump", os.path.join(work, "GAMES.DBF")], check=True,
                              stdout=subprocess.PIPE, text=True).stdout.split("\n")
        # dbf_dump leaves out the record marked for deletion.
        assert rows == ["10:York:0.5:", "20:Hull:0:", "40:Bath:1:19910325", ""], rows
        assert deletion_marks(os.path.join(work, "GAMES.DBF")) == ["*", " ", " ", " "]
        keys = subprocess.run(["index_dump", os.path.join(work, "GAMENO.NDX"), "x"], check=True,
                              stdout=subprocess.PIPE, text=True).stdout.split()
        assert keys == ["10", "2", "20", "3", "30", "1", "40", "4"], keys
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
