"""A real full disk: the example data on a small tmpfs whose room is filled up but for what the
files' last pages still hold. clubbook in tmux adds club games in the browse (Alt-A, a player
number, Ctrl-W) until the disk is full: the error window shows 160 "Writing to File" for
CHESS2.DBF, the program goes on after a key and Quit ends it with code 0. Then dbf_dump and
dbfread read CHESS2.DBF, its header counts its whole records, every game added before the
disk filled is there, and once room is made, clubbook's Reindex restores every index:
index_dump lists every record once, in key order, and the store's check passes.

The tmpfs is mounted directly when running as root, else in a private user and mount namespace
(unshare); where neither can mount, the test says why and passes as skipped.

    test_full_disk.py CLUBBOOK EXAMPLE_DATA_DIR TOOLS_DIR
"""

import errno
import os
import shutil
import subprocess
import sys
import tempfile

from fault_support import (count_from_length, dbf_dump_rows, dbfread_counts, index_dump_entries,
                           store_check, table_header)
from harness import Checks, wait_until
from harness.clubbook import start_clubbook, wait_for_menu

IN_NAMESPACE = "CB_FULL_DISK_NAMESPACE"
ROOM = "1m"
FIRST_PLAYER = 100
MOST_GAMES = 200  # the table's last page holds far fewer
INDEX_KEYS = {"CH1.NDX": "CHESS1.DBF", "CH2.NDX": "CHESS2.DBF", "CH3.NDX": "CHESS2.DBF",
              "CH4.NDX": "CHESS3.DBF"}


def mount_tmpfs(mount_point):
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + ROOM, "tmpfs", mount_point],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          stdin=subprocess.DEVNULL)
    return done.returncode == 0, done.stdout.strip()


def rerun_in_namespace(reason):
    """Runs this test again in a private user and mount namespace; its exit code, or None when
    no namespace can be had."""
    unshare = ["unshare", "--user", "--map-root-user", "--mount"]
    if os.environ.get(IN_NAMESPACE) or not shutil.which("unshare"):
        return None
    probe = subprocess.run(unshare + ["true"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True, stdin=subprocess.DEVNULL)
    if probe.returncode != 0:
        print("no private namespace: %s" % probe.stdout.strip())
        return None
    env = dict(os.environ, **{IN_NAMESPACE: reason})
    done = subprocess.run(unshare + [sys.executable, os.path.abspath(sys.argv[0])] + sys.argv[1:],
                          env=env, stdin=subprocess.DEVNULL)
    return done.returncode


def fill_up(directory):
    """Fills the file system but for the files' own last pages; the bytes the filler took."""
    taken = 0
    filler = os.open(os.path.join(directory, "FILLER"), os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        for chunk in (65536, 4096, 512, 1):
            try:
                while True:
                    taken += os.write(filler, b"\0" * chunk)
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
    finally:
        os.close(filler)
    return taken


def error_window_160(screen):
    """Whether the screen is the error window of 160 for CHESS2.DBF, as it is laid out."""
    return (screen[1].rstrip() == "          Error Number:    160" and
            screen[3].rstrip() == "          Writing to File" and
            screen[4].rstrip() == "          CHESS2.DBF" and
            screen[6].rstrip() == "          Press a key ...")


def add_games_until_full(clubbook, directory):
    """Adds games in the club games browse until the 160 window; the players added before it."""
    added = []
    with start_clubbook(clubbook, directory) as s:
        wait_for_menu(s)
        s.send("c", "Enter")
        s.wait_for("CHESS2.DBF")
        s.settle()
        for player in range(FIRST_PLAYER, FIRST_PLAYER + MOST_GAMES):
            s.send("M-a")
            s.type(str(player))
            screen = s.send("C-w")
            if "Error Number" in "\n".join(screen):
                assert error_window_160(screen), "\n".join(screen)
                break
            added.append(player)
        else:
            raise AssertionError("the disk never filled after %d games" % MOST_GAMES)
        assert added, "not one game went in before the disk was full"
        s.send("Space")  # the error window goes, the browse is back
        s.send("x")
        wait_for_menu(s)
        s.send("q", "Enter")
        assert s.exit_code() == 0, "exit code %d" % s.exit_code()
    return added


def table_whole_with(directory, added):
    path = os.path.join(directory, "CHESS2.DBF")
    _, _, _, header_count, header_length, record_length = table_header(path)
    tail = (os.path.getsize(path) - header_length) % record_length
    assert tail in (0, 1), "%d bytes after the last whole record" % tail
    assert header_count == count_from_length(path), "header %d, whole records %d" % (
        header_count, count_from_length(path))
    rows = dbf_dump_rows(path)
    assert len(rows) == header_count, "dbf_dump %d rows, header %d" % (len(rows), header_count)
    assert dbfread_counts(path) == (header_count, header_count), dbfread_counts(path)
    players = [int(row.split(":")[0] or 0) for row in rows[-len(added):]]
    assert players == added, "the last players on file %r, added %r" % (players, added)


def reindex_with_room(clubbook, directory):
    os.remove(os.path.join(directory, "FILLER"))
    with start_clubbook(clubbook, directory) as s:
        wait_for_menu(s)
        s.send("r", "Enter")
        wait_until(lambda: "Menu" in "\n".join(s.screen()) and "Reindexing" not in
                   "\n".join(s.screen()), "the menu after the reindex", s, timeout=60)
        wait_for_menu(s)
        s.send("q", "Enter")
        assert s.exit_code() == 0, "exit code %d" % s.exit_code()


def indexes_list_every_record_in_order(directory):
    for index, table in INDEX_KEYS.items():
        entries = index_dump_entries(os.path.join(directory, index))
        records = count_from_length(os.path.join(directory, table))
        assert sorted(r for _, r in entries) == list(range(1, records + 1)), index
        # Every key is a number; equal keys stand in record order.
        ordered = [(float(key), record) for key, record in entries]
        assert ordered == sorted(ordered), "%s: entries out of order" % index


def full_disk(clubbook, data, tools_dir, mount_point):
    for name in os.listdir(data):
        shutil.copy(os.path.join(data, name), mount_point)
    print("filler takes %d bytes" % fill_up(mount_point))
    added = add_games_until_full(clubbook, mount_point)
    print("%d games went in before the disk was full" % len(added))
    table_whole_with(mount_point, added)
    reindex_with_room(clubbook, mount_point)
    table_whole_with(mount_point, added)
    indexes_list_every_record_in_order(mount_point)
    store_check(tools_dir, mount_point)


def on_small_tmpfs(prefix, name, check, *arguments):
    """Runs check(*arguments, mount_point) on a small tmpfs of its own; the exit code. The test
    passes as skipped, saying why, where no tmpfs can be mounted."""
    mount_point = tempfile.mkdtemp(prefix=prefix)
    try:
        mounted, why = (mount_tmpfs(mount_point) if os.geteuid() == 0 else
                        (False, "not root"))
        if not mounted:
            code = rerun_in_namespace(why)
            if code is not None:
                return code
            print("SKIP: no tmpfs can be mounted here (%s%s)" % (
                why, "; in a user namespace: " + os.environ[IN_NAMESPACE]
                if os.environ.get(IN_NAMESPACE) else ""))
            return 0
        if os.environ.get(IN_NAMESPACE):
            # tmux refuses the real root's socket folder, which the mapped root does not own.
            os.environ["TMUX_TMPDIR"] = tempfile.mkdtemp(prefix=prefix + "tmux-")
        try:
            checks = Checks()
            checks.run(name, check, *arguments, mount_point)
            return checks.finish()
        finally:
            subprocess.run(["umount", mount_point], stdin=subprocess.DEVNULL)
            if os.environ.get(IN_NAMESPACE):
                shutil.rmtree(os.environ["TMUX_TMPDIR"], ignore_errors=True)
    finally:
        os.rmdir(mount_point)


def main():
    clubbook, data, tools_dir = (os.path.abspath(a) for a in sys.argv[1:4])
    return on_small_tmpfs("cb-full-disk-", "full disk while adding games", full_disk, clubbook,
                          data, tools_dir)


if __name__ == "__main__":
    sys.exit(main())
