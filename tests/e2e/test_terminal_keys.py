#!/usr/bin/env python3
"""End-to-end: the terminal layer in tmux. A framed window with a title and a pop-up are drawn
with the PC box characters and colours, and keys sent by tmux arrive in the BIOS encoding."""

import os
import signal
import sys
import unittest

from harness import (TmuxSession, as_a_job, cells_with_colours, kernel_state, scratch_directory,
                     wait_until)

DEMO = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None

# PC colour number -> ANSI index (red and blue swapped).
def ansi(pc):
    return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8)


class TerminalKeys(unittest.TestCase):
    def setUp(self):
        self.s = TmuxSession(DEMO)
        self.addCleanup(self.s.close)
        self.s.wait_for("Press a key")

    def test_frames_title_popup_and_colours(self):
        lines = self.s.screen()
        # window_define(2, 10, 20, 69) with a frame: the frame takes the outer ring.
        top = lines[2]
        self.assertEqual(top[10], "╔")
        self.assertEqual(top[69], "╗")
        self.assertIn("═ Keys ═", top)
        self.assertEqual(lines[20][10], "╚")
        self.assertEqual(lines[20][69], "╝")
        # The pop-up: title "Toolkit", two lines, double frame centred on the screen.
        popup_rows = [i for i, l in enumerate(lines) if "Toolkit" in l]
        self.assertEqual(len(popup_rows), 1)
        self.assertIn("A pop-up line", lines[popup_rows[0] + 2])
        # Colours: the window frame is bright white on blue (0x1F).
        cells = cells_with_colours(self.s.screen_with_colours()[2])
        ch, fg, bg = cells[10]
        self.assertEqual(ch, "╔")
        self.assertEqual((fg, bg), (ansi(0xF), ansi(0x1)))

    def test_keys_arrive_in_the_bios_encoding(self):
        self.s.send("Enter")  # closes the pop-up
        self.s.wait_for("Esc three times")
        cases = [
            ("Up", "0x4800"), ("Home", "0x4700"), ("C-Home", "0x7700"), ("C-End", "0x7500"),
            ("BTab", "0x0F00"), ("F1", "0x3B00"), ("F10", "0x4400"), ("M-a", "0x1E00"),
            ("M-x", "0x2D00"), ("C-c", "0x0003"), ("C-s", "0x0013"), ("C-q", "0x0011"),
            ("C-z", "0x001A"), ("C-v", "0x0016"), ("C-y", "0x0019"), ("PageDown", "0x5100"),
            ("DC", "0x5300"), ("IC", "0x5200"), ("Escape", "0x001B"), ("Enter", "0x000D"),
        ]
        count = 0

        def expect(code):
            nonlocal count
            count += 1
            lines = self.s.wait_for("Key %d:" % count, timeout=5)
            last = [l for l in lines if "Key %d:" % count in l][0]
            self.assertIn(code, last)

        for key, code in cases:
            with self.subTest(key=key):
                self.s.send(key)
                expect(code)
        self.s.type("é")
        expect("  130 0x0082")
        # Esc then a letter typed apart are two keys, not Alt plus the letter.
        self.s.send("Escape")
        expect("0x001B")
        self.s.type("a")
        expect("0x0061")
        # Nothing extra arrived: the next key is counted next.
        self.s.send("Down")
        expect("0x5000")

    def test_bytes_that_are_no_key_type_nothing(self):
        self.s.send("Enter")
        self.s.wait_for("Esc three times")
        # A byte that is not UTF-8, a focus report, an SGR mouse report and a cut UTF-8
        # character, each followed by keys in the same burst.
        for burst in ["41 ff 42 43 44", "1b 5b 49 45", "1b 5b 3c 30 3b 35 3b 39 4d 46",
                      "e2 82 47"]:
            self.s._tmux("send-keys", "-t", "main", "-H", *burst.split())
        lines = self.s.wait_for("Key 7:")
        shown = [l.split("\u2551")[1].strip() for l in lines[5:13]]
        self.assertEqual([k.split(" ")[0] for k in shown],
                         ["'A'", "'B'", "'C'", "'D'", "'E'", "'F'", "'G'", ""])

    def test_three_escapes_end_with_exit_code_zero(self):
        self.s.send("Enter")
        self.s.wait_for("Esc three times")
        self.s.send("Escape", "Escape", "Escape")
        self.assertEqual(self.s.exit_code(), 0)
        # The last screen stays on the display, the cursor on row 23 where screen_exit put it.
        lines = self.s.screen()
        self.assertEqual(lines[2][10], "╔")
        self.assertIn("Esc             27 0x001B", lines[6])
        self.assertEqual(self.s.cursor(), (23, 0))


class StopAndContinue(unittest.TestCase):
    def test_a_stop_gives_the_terminal_back_and_a_continue_redraws(self):
        go_on = os.path.join(scratch_directory("cb-e2e-stop-"), "go-on")
        s = TmuxSession(as_a_job(DEMO, go_on))
        self.addCleanup(s.close)
        s.wait_for("Press a key")
        s.send("Enter")
        s.wait_for("Esc three times")
        s.type("x")
        s.wait_for("Key 1:")
        pid = s.program_pid(DEMO)
        os.kill(pid, signal.SIGTSTP)
        wait_until(lambda: kernel_state(pid) == "T", "the program is stopped", s)
        wait_until(lambda: s.pane_info("alternate_on") == "0" and s.pane_info("cursor_flag") == "1"
                   and {"icanon", "echo", "isig"} <= s.terminal_modes(),
                   "the terminal is the user's again", s)
        self.assertNotIn("Press keys", "\n".join(s.screen()))
        open(go_on, "w").close()
        wait_until(lambda: s.pane_info("alternate_on") == "1"
                   and {"-icanon", "-echo", "-isig"} <= s.terminal_modes(),
                   "the program has the terminal again", s)
        lines = s.wait_for("Press keys")
        self.assertIn("Key 1: 'x'", "\n".join(lines))
        self.assertEqual(lines[2][10], "\u2554")
        s.type("y")
        s.wait_for("Key 2: 'y'")
        s.send("Escape", "Escape", "Escape")
        self.assertEqual(s.exit_code(), 0)


class SmallTerminal(unittest.TestCase):
    def test_a_short_terminal_gets_a_notice_until_it_is_enlarged(self):
        s = TmuxSession(DEMO, height=24)
        self.addCleanup(s.close)
        s.wait_for("needs an 80 x 25 terminal; this one is 80 x 24")
        s._tmux("resize-window", "-t", "main", "-x", "80", "-y", "25")
        lines = s.wait_for("Press a key")
        self.assertNotIn("needs an 80 x 25", "\n".join(lines))
        self.assertEqual(lines[2][10], "╔")


if __name__ == "__main__":
    unittest.main()
