#!/usr/bin/env python3
"""End-to-end: the cell under clubbook's visible cursor is drawn in its attribute's colours on
the terminal types that tmux emulates, also where ncurses would send a blank as an erase in the
background colour (xterm-256color has bce) and the cell would take the default foreground.

    test_cursor_cell.py CLUBBOOK EXAMPLE_DATA_DIR
"""

import os
import sys
import time
import unittest

from harness import TIMEOUT, cells_with_colours, scratch_copy
from harness.clubbook import start_clubbook, wait_for_menu

CLUBBOOK = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 2 else None
DATA = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
BLACK, LIGHT_GREY = 0, 7  # an entry field's 0x70, in ANSI colour numbers
TERMINALS = ("xterm-256color", "xterm", "tmux-256color", "linux")


class CursorCell(unittest.TestCase):
    def session(self, term):
        directory = scratch_copy(DATA, "cb-cursor-cell-")
        s = start_clubbook(CLUBBOOK, directory, clock=None, term=term)
        self.addCleanup(s.close)
        wait_for_menu(s)
        return s

    def cursor_cell(self, s, text):
        """(character, fg, bg) under the cursor once text is on the screen and the cursor is
        on a blank of the 0x70 entry field."""
        s.wait_for(text)
        deadline = time.monotonic() + TIMEOUT
        while True:
            y, x = s.cursor()
            cells = cells_with_colours(s.screen_with_colours()[y])
            cell = cells[x] if x < len(cells) else None
            if (cell and cell[2] == LIGHT_GREY and s.pane_info("cursor_flag") == "1") or \
                    time.monotonic() > deadline:
                return cell
            time.sleep(0.05)

    def test_blank_cells_under_the_cursor_keep_the_fields_foreground(self):
        places = [
            ("the find box's input field", ["c", "Enter", "f"], "Find Index"),
            ("the find box's input field after a typed digit", ["c", "Enter", "f", "1"], "Find Index"),
            ("a new record's blank NAME", ["c", "Enter", "e", "a", "Enter"], "RESULT"),
        ]
        for term in TERMINALS:
            for name, keys, text in places:
                with self.subTest(term=term, place=name):
                    s = self.session(term)
                    s.send(*keys)
                    self.assertEqual(self.cursor_cell(s, text), (" ", BLACK, LIGHT_GREY))


if __name__ == "__main__":
    unittest.main()
