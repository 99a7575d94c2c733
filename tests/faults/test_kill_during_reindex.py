"""kill -9 in the middle of Reindex: fault_tool_reindex_loop adds a club game and runs clubbook's
Reindex, round after round, and is killed at random moments. After each kill every index file
is whole (a number of 512-byte blocks) and index_dump reads it; the next open tells the truth:
an index that opens without an error window agrees with its table in the store's check, and
one that does not is reported damaged (140 with its name) and put right by the next Reindex.
Never an index that opens as sound and holds wrong entries.

    test_kill_during_reindex.py CLUBBOOK EXAMPLE_DATA_DIR TOOLS_DIR
"""

import os
import random
import sys

from fault_support import (INDEXES, index_dump_entries, kill_tool_after, run, run_seeded,
                           store_check, tool)
from harness import scratch_copy

KILLS = 24
EARLY_DELAYS = (0.0, 0.005, 0.02, 0.05)


def kill_reindexing(tools_dir, directory, delay):
    """Runs the reindex loop until SIGKILL after delay seconds; the rounds it reported done."""
    out = kill_tool_after(tools_dir, "reindex_loop", directory, delay)
    return len([line for line in out.splitlines() if line.startswith("reindexed ")])


def truthful_open(tools_dir, directory):
    """The store's check right after the kill: no problem in an index that opened without an
    error, and no error but 140 on an index. The indexes found damaged."""
    code, out, err = run([tool(tools_dir, "store_check")], cwd=directory, timeout=120)
    errors = [line for line in err.splitlines() if line.startswith("error ")]
    damaged = [line.split()[2] for line in errors
               if line.split()[1] == "140" and line.endswith(".NDX") and len(line.split()) == 3]
    assert len(damaged) == len(errors), "other errors at open: %r" % errors
    problems = [line for line in out.splitlines() if ": " in line]
    sound_looking = [p for p in problems if p.split(":")[0] not in damaged]
    assert sound_looking == [], "opened as sound, but: %r" % sound_looking
    assert code == (0 if not errors and not problems else 1), (code, out, err)
    return damaged


def kills(clubbook, data, tools_dir, seed):
    del clubbook  # the loop is clubbook's own Reindex in a tool
    rng = random.Random(seed)
    delays = list(EARLY_DELAYS) + [rng.uniform(0.05, 0.5) for _ in range(KILLS - len(EARLY_DELAYS))]
    directory = scratch_copy(data)
    rounds = found_damaged = 0
    for attempt, delay in enumerate(delays):
        rounds += kill_reindexing(tools_dir, directory, delay)
        try:
            for name in INDEXES:
                size = os.path.getsize(os.path.join(directory, name))
                assert size > 0 and size % 512 == 0, "%s: %d bytes" % (name, size)
                index_dump_entries(os.path.join(directory, name))
            found_damaged += len(truthful_open(tools_dir, directory))
            store_check(tools_dir, directory, reindex=True)
            store_check(tools_dir, directory)
        except AssertionError as error:
            raise AssertionError("kill %d after %.3f s: %s" % (attempt + 1, delay, error))
    print("%d kills, %d rounds of add and Reindex done in all; %d indexes found damaged at the "
          "next open" % (len(delays), rounds, found_damaged))


if __name__ == "__main__":
    sys.exit(run_seeded("kill -9 during Reindex", kills))
