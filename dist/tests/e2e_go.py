"""The installed package as a user meets it: cmake --install into a fresh prefix, a working
directory with a copy of the installed example data, then go: the start screen, and at the
prompt 2 and return starts clubbook on that data and, after Esc, 1 and return the user manual.

    e2e_go.py CMAKE BUILD_DIR
"""

import os
import subprocess
import sys

from harness import TmuxSession, scratch_copy, scratch_directory, wait_until

EXPECTED_INSTALL = ["bin/clubbook", "bin/userguide", "bin/launcher", "share/clubbook/go",
                    "share/clubbook/1", "share/clubbook/2", "share/clubbook/data/CHESS2.DBF",
                    "share/clubbook/data/CH4.NDX", "share/clubbook/spare/CHESS1.DBF",
                    "share/clubbook/spare/CH1.NDX"]


def wait_for_prompt(session):
    """Until the shell's prompt stands on the last line that shows anything."""
    def prompt_last():
        shown = [line.rstrip() for line in session.screen() if line.strip()]
        return shown and shown[-1] == "C>"
    wait_until(prompt_last, "the prompt", session)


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
    work = scratch_copy(os.path.join(prefix, "share", "clubbook", "data"), "cb-work-")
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
