#!/usr/bin/env python3
"""One line per test program of a CTest run, then the whole output of each test that failed.

    test_summary.py TESTS.json RESULTS.xml [LOG]

TESTS.json is `ctest --show-only=json-v1` (it says which program runs each test), RESULTS.xml
the run's `--output-junit`, LOG what CTest printed (its line for a failed test says how it
failed: ***Failed, ***Timeout, ***Exception). Exits 1 when a test failed or did not run, else 0.
"""

import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

INTERPRETERS = {"python3", "python", "bash", "sh", "perl"}


def program_of_each_test(tests_json):
    """Test name -> the program it runs; a script run by an interpreter counts as its own."""
    with open(tests_json, encoding="utf-8") as f:
        listing = json.load(f)
    programs = {}
    for test in listing.get("tests", []):
        command = test.get("command") or ["?"]
        program = os.path.basename(command[0])
        programs[test["name"]] = test["name"] if program in INTERPRETERS else program
    return programs


def outcome(case):
    if case.find("failure") is not None or case.get("status") == "fail":
        return "failed"
    if case.find("skipped") is not None:
        return "skipped"
    if case.get("status") in ("run", "disabled"):
        return "passed" if case.get("status") == "run" else "skipped"
    return "failed"  # not run: its program is missing, say


def ctest_lines(log):
    """Test name -> CTest's line for it, without the dots that pad the names."""
    lines = {}
    if not log:
        return lines
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            found = re.match(r"\s*\d+/\d+ Test\s+#\d+: (\S+) \.*\s*(.*)", line.rstrip())
            if found:
                lines[found.group(1)] = found.group(2)
    return lines


def main(tests_json, results_xml, log=None):
    programs = program_of_each_test(tests_json)
    how = ctest_lines(log)
    cases = ElementTree.parse(results_xml).getroot().iter("testcase")
    suites = {}
    failures = []
    for case in cases:
        name = case.get("name", "?")
        suite = suites.setdefault(programs.get(name, name),
                                  {"passed": 0, "failed": 0, "skipped": 0, "time": 0.0})
        result = outcome(case)
        suite[result] += 1
        suite["time"] += float(case.get("time") or 0)
        if result == "failed":
            output = case.findtext("system-out") or ""
            failures.append((name, output))

    width = max((len(s) for s in suites), default=0)
    for name, s in sorted(suites.items()):
        counts = [f"{s['passed']} passed"]
        if s["failed"]:
            counts.append(f"{s['failed']} FAILED")
        if s["skipped"]:
            counts.append(f"{s['skipped']} skipped")
        print(f"  {name:<{width}}  {', '.join(counts)}  ({s['time']:.1f} s)")
    for name, output in failures:
        print(f"\n---- FAILED: {name} " + "-" * max(0, 60 - len(name)))
        if name in how:
            print(how[name])
        print(output.rstrip("\n") or "(no output)")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
