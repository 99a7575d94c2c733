"""The example data: the generator gives the same bytes on every run and every day, and an
independent dBASE reader finds in the files what the distribution promises.

    check_example_data.py MAKE_EXAMPLE_DATA BUILT_DATA_DIR
"""

import os
import subprocess
import sys
import tempfile

import dbfread

from harness import fixed_clock

FILES = ["CHESS1.DBF", "CHESS2.DBF", "CHESS3.DBF", "CH1.NDX", "CH2.NDX", "CH3.NDX", "CH4.NDX"]


def generate(program, root, day):
    data, spare = os.path.join(root, "data"), os.path.join(root, "spare")
    # libfaketime is preloaded ahead of a sanitizer build's runtime, which would refuse it.
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "detect_leaks=0") + ":verify_asan_link_order=0"
    env.update(fixed_clock(day))
    subprocess.run([program, data, spare], check=True, stdin=subprocess.DEVNULL, env=env)
    return data, spare


def contents(directory):
    result = {}
    for name in FILES:
        with open(os.path.join(directory, name), "rb") as f:
            result[name] = f.read()
    return result


def records(directory, table):
    return list(dbfread.DBF(os.path.join(directory, table), load=True))


def main():
    program, built = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as one, tempfile.TemporaryDirectory() as two:
        data1, spare1 = generate(program, one, "2024-02-29 10:00:00")
        data2, spare2 = generate(program, two, "2031-11-05 23:59:00")
        if contents(data1) != contents(data2) or contents(spare1) != contents(spare2):
            failures.append("two runs on different days gave different bytes")
        if contents(data1) != contents(built):
            failures.append("the data in the build tree differs from a fresh run")

        options = records(data1, "CHESS1.DBF")
        expected_options = {"OPTION": 1, "FROM_NO": 1, "TO_NO": 999, "PAGE": 54, "PAUSE": 0,
                            "REPTYPE": 0, "MOVEMENT": 50}
        if len(options) != 1 or any(options[0][k] != v for k, v in expected_options.items()):
            failures.append("the options record is not as promised: %r" % options)
        elif not options[0]["YOURN"].strip():
            failures.append("the options record has no user's name")

        club = records(data1, "CHESS2.DBF")
        players = {r["PLAYER"] for r in club}
        results = [r["RESULT"] for r in club]
        grades = [r["GRADE"] for r in club]
        if len(club) != 150:
            failures.append("CHESS2 holds %d games, not 150" % len(club))
        if players != set(range(1, 13)):
            failures.append("CHESS2 players are %r" % sorted(players))
        if min(grades) < 60 or max(grades) > 220:
            failures.append("grades outside 60-220: %d..%d" % (min(grades), max(grades)))
        if results.count(0.5) < 5:
            failures.append("only %d draws" % results.count(0.5))
        if sum(1 for r in results if r not in (0, 0.5, 1)) != 1:
            failures.append("not exactly one input error among the results")
        for player in players:
            numbers = sorted(r["GAME_NO"] for r in club if r["PLAYER"] == player)
            if numbers != list(range(1, len(numbers) + 1)):
                failures.append("player %d's games are not numbered 1..n" % player)

        personal = records(data1, "CHESS3.DBF")
        if sorted(r["GAME_NO"] for r in personal) != list(range(1, 41)):
            failures.append("CHESS3 does not hold games 1 to 40")

        for table in ["CHESS1.DBF", "CHESS2.DBF", "CHESS3.DBF"]:
            if records(spare1, table):
                failures.append("spare %s is not empty" % table)

    for failure in failures:
        print("FAIL:", failure)
    print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
