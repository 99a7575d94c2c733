"""kill -9 in the middle of `clubbook pack`: a club of many games, every third one deleted, is
packed and the program killed at random moments, each time on a fresh copy. After each kill
CHESS2.DBF is the old table byte for byte or the packed one (the live records in their order,
counted in its header, with the end mark), each index file is whole and index_dump reads it, and
after `clubbook reindex` the check is clean (`clubbook check` and the store's own).

    test_kill_during_pack.py CLUBBOOK EXAMPLE_DATA_DIR TOOLS_DIR
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import time

from fault_support import INDEXES, index_dump_entries, run, run_seeded, store_check
from harness import scratch_copy, scratch_directory

GAMES = 200000
DELETED_EVERY = 3
KILLS = 24
EARLY_DELAYS = (0.0, 0.002, 0.01, 0.03)


def table_parts(path):
    """(header bytes, record length, the records) of a table file."""
    with open(path, "rb") as f:
        data = f.read()
    header_length = int.from_bytes(data[8:10], "little")
    record_length = int.from_bytes(data[10:12], "little")
    count = int.from_bytes(data[4:8], "little")
    body = data[header_length:header_length + count * record_length]
    return data[:header_length], record_length, [
        body[i:i + record_length] for i in range(0, len(body), record_length)]


def many_games(clubbook, data):
    """A copy of the example club whose CHESS2 holds GAMES games (its own over and over), every
    DELETED_EVERY-th bearing the deletion mark, with its indexes rebuilt; the folder."""
    folder = scratch_copy(data, "cb-pack-")
    path = os.path.join(folder, "CHESS2.DBF")
    header, _, records = table_parts(path)
    games = []
    for n in range(GAMES):
        record = records[n % len(records)]
        games.append((b"*" if n % DELETED_EVERY == 1 else b" ") + record[1:])
    header = header[:4] + GAMES.to_bytes(4, "little") + header[8:]
    with open(path, "wb") as f:
        f.write(header + b"".join(games) + b"\x1a")
    code, out, err = run([clubbook, "-C", folder, "reindex"], timeout=120)
    assert code == 0, "reindex: %d %s" % (code, err)
    return folder


def killed_pack(clubbook, folder, delay):
    """Runs pack in folder and kills it with SIGKILL after delay seconds (it may be done first)."""
    pack = subprocess.Popen([clubbook, "-C", folder, "pack"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    time.sleep(delay)
    pack.send_signal(signal.SIGKILL)
    _, err = pack.communicate(timeout=60)
    assert pack.returncode in (0, -signal.SIGKILL), "pack: %d %s" % (pack.returncode, err)
    return pack.returncode == 0


def old_or_packed(path, old_bytes, live):
    """'old' or 'packed', failing when the table is neither."""
    with open(path, "rb") as f:
        now = f.read()
    if now == old_bytes:
        return "old"
    header, _, records = table_parts(path)
    assert header[8:] == old_bytes[8:len(header)], "another header"
    assert records == live, "%d records, %d live ones before" % (len(records), len(live))
    assert now.endswith(b"\x1a") and len(now) == len(header) + sum(map(len, records)) + 1, \
        "%d bytes" % len(now)
    return "packed"


def sound_after_reindex(clubbook, tools_dir, folder):
    """Whether the indexes were behind the table before the reindex."""
    for name in INDEXES:
        size = os.path.getsize(os.path.join(folder, name))
        assert size > 0 and size % 512 == 0, "%s: %d bytes" % (name, size)
        index_dump_entries(os.path.join(folder, name))
    behind, _, _ = run([clubbook, "-C", folder, "check"], timeout=120)
    code, _, err = run([clubbook, "-C", folder, "reindex"], timeout=120)
    assert code == 0, "reindex: %d %s" % (code, err)
    code, out, err = run([clubbook, "-C", folder, "check"], timeout=120)
    assert (code, out, err) == (0, "", ""), "check: %d %s%s" % (code, out, err)
    store_check(tools_dir, folder)
    return behind != 0


def kills(clubbook, data, tools_dir, seed):
    rng = random.Random(seed)
    source = many_games(clubbook, data)
    table = os.path.join(source, "CHESS2.DBF")
    with open(table, "rb") as f:
        old_bytes = f.read()
    live = [r for r in table_parts(table)[2] if r[:1] != b"*"]
    timing = shutil.copytree(source, os.path.join(scratch_directory("cb-pack-timing-"), "club"))
    started = time.monotonic()
    code, _, err = run([clubbook, "-C", timing, "pack"], timeout=120)
    took = time.monotonic() - started
    assert code == 0, "pack: %d %s" % (code, err)
    assert old_or_packed(os.path.join(timing, "CHESS2.DBF"), old_bytes, live) == "packed"
    delays = list(EARLY_DELAYS) + [rng.uniform(0, took * 1.5)
                                   for _ in range(KILLS - len(EARLY_DELAYS))]
    seen = {"old": 0, "packed": 0}
    indexes_behind = 0
    base = scratch_directory("cb-pack-kills-")
    for attempt, delay in enumerate(delays):
        folder = shutil.copytree(source, os.path.join(base, "club%d" % attempt))
        try:
            killed_pack(clubbook, folder, delay)
            seen[old_or_packed(os.path.join(folder, "CHESS2.DBF"), old_bytes, live)] += 1
            indexes_behind += sound_after_reindex(clubbook, tools_dir, folder)
        except AssertionError as error:
            raise AssertionError("kill %d after %.3f s: %s" % (attempt + 1, delay, error))
        shutil.rmtree(folder)
    print("a pack of %d games takes %.3f s; %d kills: the old table %d times, the packed one %d "
          "times; the indexes behind the table %d times before the reindex" % (
              GAMES, took, len(delays), seen["old"], seen["packed"], indexes_behind))


if __name__ == "__main__":
    sys.exit(run_seeded("kill -9 during pack", kills))
