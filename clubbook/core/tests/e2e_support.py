"""What clubbook's end-to-end tests share: a scratch copy of the example data and a tmux
session running clubbook in it, with the clock fixed by faketime."""

import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tests", "e2e"))

from tmux_session import TmuxSession, cells_with_colours, scratch_directory  # noqa: E402

FAKE_TIME = "1992-03-14 14:30:00"
MENU_TITLE = " Korvane v3a -  Menu -  "
PC_LIGHT_GREY = 7  # the highlight's background: attribute 0x70


def scratch_copy(data_dir):
    """A fresh directory holding a copy of the example data."""
    scratch = scratch_directory("cb-core-e2e-")
    for name in os.listdir(data_dir):
        shutil.copy(os.path.join(data_dir, name), scratch)
    return scratch


def start_clubbook(clubbook, directory, extra_env=None):
    # faketime preloads its library ahead of a sanitizer build's runtime, which the runtime
    # would otherwise refuse.
    asan = os.environ.get("ASAN_OPTIONS", "detect_leaks=0")
    env = {"ASAN_OPTIONS": asan + ":verify_asan_link_order=0"}
    env.update(extra_env or {})
    return TmuxSession(os.path.abspath(clubbook), cwd=directory, faketime=FAKE_TIME, env=env)


def wait_for_menu(session, timeout=10.0):
    return session.wait_for(MENU_TITLE, timeout)


def highlighted_item(session):
    """The text of the menu item drawn on the light grey bar, or None."""
    for line in session.screen_with_colours():
        cells = cells_with_colours(line)
        if len(cells) > 22 and cells[22][2] == PC_LIGHT_GREY:
            return "".join(c[0] for c in cells[22:53])
    return None


def wait_until(predicate, describe, session, timeout=10.0):
    import time

    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise AssertionError("timed out waiting for %s; screen:\n%s" % (describe, "\n".join(session.screen())))


class Checks:
    """Collects failures so that one run reports all of them, and prints the closing line."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def run(self, name, function, *args):
        try:
            function(*args)
            self.passed += 1
            print("PASS", name)
        except Exception as error:  # noqa: BLE001 - every failure is reported
            self.failed += 1
            print("FAIL", name)
            print(error)

    def finish(self):
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 1 if self.failed else 0
