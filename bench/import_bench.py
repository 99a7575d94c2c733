#!/usr/bin/env python3
"""Whole-process times of `clubbook import club`, each set beside the least the machine needs
for the same files, run turn about on fresh copies (the copy is not timed): the limit is
import_limit (the CSV parsed and appended in one write) followed by `clubbook reindex`. For
each line: our median time and peak memory, the limit's, the ratio, and whether both leave the
same table and index bytes (the header's date aside).

    bench/import_bench.py [--build build] [--runs 3] [--games 299700] [--no-growth]

Lines: the export of a club of GAMES games imported into the empty files and into that club;
1,000 rows into that club (a small import into a large table: one entry per record); and,
unless --no-growth, 100,000 / 300,000 / 1,000,000 rows into the empty files (the time should
grow linearly).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(command, cwd=None):
    """(seconds, peak KiB) of a whole process; fails when it fails. The peak is taken by
    /usr/bin/time: a child forked from this process would count this process's memory."""
    start = time.monotonic()
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, cwd=cwd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.monotonic() - start
    if done.returncode != 0:
        raise SystemExit("%s failed: %s" % (" ".join(command), done.stderr))
    return seconds, int(done.stderr.split()[-1])


def fresh_copy(source, target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(source, target)


def same_files(a, b):
    """"same" when the table and its indexes are the same bytes; "same table" when only the
    index trees differ (entries added one by one split blocks where a rebuild fills them)."""
    for name in ("CHESS2.DBF", "CH2.NDX", "CH3.NDX"):
        with open(os.path.join(a, name), "rb") as x, open(os.path.join(b, name), "rb") as y:
            left, right = x.read(), y.read()
        if name.endswith(".DBF"):  # the date of the last update
            left, right = left[:1] + left[4:], right[:1] + right[4:]
        if left != right:
            return "DIFFER" if name.endswith(".DBF") else "same table"
    return "same"


def line(title, clubbook, limit, source, csv, work, runs):
    ours, theirs = [], []
    ours_dir, limit_dir = os.path.join(work, "ours"), os.path.join(work, "limit")
    for _ in range(runs):
        fresh_copy(source, ours_dir)
        ours.append(timed([clubbook, "-C", ours_dir, "import", "club", csv]))
        fresh_copy(source, limit_dir)
        a = timed([limit, os.path.join(limit_dir, "CHESS2.DBF"), csv])
        b = timed([clubbook, "-C", limit_dir, "reindex"])
        theirs.append((a[0] + b[0], max(a[1], b[1])))
    t_ours = statistics.median(s for s, _ in ours)
    t_limit = statistics.median(s for s, _ in theirs)
    print("| %s | %.3f s, %d MiB | %.3f s, %d MiB | %.2f x | %s |" % (
        title, t_ours, max(m for _, m in ours) // 1024, t_limit,
        max(m for _, m in theirs) // 1024, t_ours / t_limit,
        same_files(ours_dir, limit_dir)), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--games", type=int, default=299700)
    parser.add_argument("--no-growth", action="store_true")
    a = parser.parse_args()
    clubbook = os.path.abspath(os.path.join(a.build, "bin", "clubbook"))
    limit = os.path.abspath(os.path.join(a.build, "bench", "import_limit"))
    large_club = os.path.abspath(os.path.join(a.build, "bench", "large_club"))
    work = tempfile.mkdtemp(prefix="cb_import_bench.")
    try:
        club, empty = os.path.join(work, "club"), os.path.join(work, "empty")
        subprocess.run([large_club, club, str(a.games)], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([large_club, empty, "0"], check=True, stdout=subprocess.DEVNULL)
        csv = os.path.join(work, "club.csv")
        with open(csv, "w") as out:
            subprocess.run([clubbook, "-C", club, "export", "club"], check=True, stdout=out)
        heads = {}
        with open(csv) as f:
            rows = f.readlines()
        for n in (1000, 100000, 300000, 1000000):
            if n < len(rows):
                heads[n] = os.path.join(work, "rows%d.csv" % n)
                with open(heads[n], "w") as out:
                    out.writelines(rows[:n + 1])
        del rows

        def head(n):
            return heads[n]

        print("| import club, %d games | ours | limit (parse, one write, reindex) | ratio | "
              "bytes |" % a.games)
        print("|---|---|---|---|---|")
        line("into the empty files", clubbook, limit, empty, csv, work, a.runs)
        line("into the %d-game club" % a.games, clubbook, limit, club, csv, work, a.runs)
        line("1,000 rows into the %d-game club" % a.games, clubbook, limit, club, head(1000),
             work, a.runs)
        if not a.no_growth:
            for n in (100000, 300000, 1000000):
                if n in heads:
                    line("%d rows into the empty files" % n, clubbook, limit, empty, head(n),
                         work, a.runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
