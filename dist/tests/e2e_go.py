"""The installed package as a user meets it: cmake --install into a fresh prefix, a working
directory with a copy of the installed example data, then go: the start screen, and at the
prompt 2 and return starts clubbook on that data and, after Esc, 1 and return the user manual.

    e2e_go.py CMAKE BUILD_DIR
"""

import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from tmux_session import TmuxSession, scratch_directory  # noqa: E402

EXPECTED_INSTALL = ["bin/clubbook", "bin/userguide", "bin/launcher", "share/clubbook/go",
                    "share/clubbook/1", "share/clubbook/2", "share/clubbook/data/CHESS2.DBF",
                    "share/clubbook/data/CH4.NDX", "share/clubbook/spare/CHESS1.DBF",
                    "share/clubbook/spare/CH1.NDX"]


def wait_for_prompt(session, timeout=10.0):
    """Until the shell's prompt stands on the last line that shows anything."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        shown = [line.rstrip() for line in session.screen() if line.strip()]
        if shown and shown[-1] == "C>":
            return
        time.sleep(0.05)
    raise AssertionError("no prompt; screen:\n" + "\n".join(session.screen()))


def main():
    cmake, build = sys.argv[1], sys.argv[2]
    prefix = scratch_directory("cb-install-")
    subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    missing = [p for p in EXPECTED_INSTALL if not os.path.exists(os.path.join(prefix, p))]
    if missing:
        print("FAIL: not installed:", missing)
        print("0 passed, 1 failed")
        return 1
    work = scratch_directory("cb-work-")
    data = os.path.join(prefix, "share", "clubbook", "data")
    for name in os.listdir(data):
        shutil.copy(os.path.join(data, name), work)
    go = os.path.join(prefix, "share", "clubbook", "go")
    # A plain shell with a known prompt, as a user's would be.
    env = {"SHELL": "/bin/sh", "PS1": "C> ", "HOME": work}
    with TmuxSession(go, cwd=work, env=env) as s:
        s.wait_for("Enter 1 or 2 and press return")
        wait_for_prompt(s)
        s.type("2")
        s.send("Enter")
        s.wait_for(" Korvane v3a -  Menu -  ")
        s.send("Escape")
        wait_for_prompt(s)
        s.type("1")
        s.send("Enter")
        s.wait_for("B) Introduction")
        s.type("z")
        s.send("Enter")
        wait_for_prompt(s)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
