"""scripts/run.sh as a user meets it: it starts clubbook in run/, and fills run/ with the example
data only when it holds no tables (*.DBF in any case), so a user's own files survive the next
run; --fresh starts again from the example data. Each case runs the real script (on a copy of
scripts/ whose build folder is this build) in tmux until clubbook shows its first screen.

    e2e_run_script.py SOURCE_DIR BUILD_DIR
"""

import os
import shutil
import sys

from harness import Checks, TmuxSession, scratch_directory

FIRST_SCREEN = ("Korvane v3a -  Menu -", "Error Number:")


def tree_with_scripts(source, build):
    """A folder laid out as the source tree for run.sh: its scripts, and build/ as this build."""
    root = scratch_directory("cb-run-script-")
    shutil.copytree(os.path.join(source, "scripts"), os.path.join(root, "scripts"))
    os.symlink(os.path.abspath(build), os.path.join(root, "build"))
    return root


def contents(directory):
    found = {}
    for name in sorted(os.listdir(directory)):
        with open(os.path.join(directory, name), "rb") as f:
            found[name] = f.read()
    return found


def run_script(root, *options):
    command = " ".join([os.path.join(root, "scripts", "run.sh")] + list(options))
    with TmuxSession(command, cwd=root, env={"CI": "true"}) as s:
        s.wait_for_screen(lambda lines: any(t in line for line in lines for t in FIRST_SCREEN),
                          "clubbook's first screen", timeout=240)
        s.hang_up()


def case(files_before, options, expected):
    """run/ holds files_before ({name: bytes}, or None for no run/ at all); after run.sh with
    options it holds expected(example, spare, files_before)."""
    def check(source, build):
        example = contents(os.path.join(build, "dist", "data"))
        spare = contents(os.path.join(build, "dist", "spare"))
        root = tree_with_scripts(source, build)
        before = files_before(example, spare)
        if before is not None:
            os.mkdir(os.path.join(root, "run"))
            for name, data in before.items():
                with open(os.path.join(root, "run", name), "wb") as f:
                    f.write(data)
        run_script(root, *options)
        got = contents(os.path.join(root, "run"))
        wanted = expected(example, spare, before)
        assert got.keys() == wanted.keys(), "run/ holds %r, not %r" % (sorted(got), sorted(wanted))
        differ = [name for name in got if got[name] != wanted[name]]
        assert differ == [], "these files differ: %r" % differ
    return check


def spare_set(example, spare):
    return spare


def report_only(example, spare):
    return {"REPORT.PRN": b"printed\r\n"}


def lower_case_table(example, spare):
    return {"notes.dbf": spare["CHESS1.DBF"]}


CASES = [
    ("no run/: the example data", lambda e, s: None, [], lambda e, s, b: e),
    ("an empty run/: the example data", lambda e, s: {}, [], lambda e, s, b: e),
    ("a run/ without tables: the example data beside its files", report_only, [],
     lambda e, s, b: dict(e, **b)),
    ("a run/ with the user's tables: kept", spare_set, [], lambda e, s, b: b),
    ("a run/ with a lower-case table: kept", lower_case_table, [], lambda e, s, b: b),
    ("--fresh: the example data alone", spare_set, ["--fresh"], lambda e, s, b: e),
]


def main():
    source, build = sys.argv[1], sys.argv[2]
    checks = Checks()
    for name, before, options, expected in CASES:
        checks.run(name, case(before, options, expected), source, build)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
