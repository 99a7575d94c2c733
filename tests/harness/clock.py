"""A fixed clock for the programs under test."""

import glob


def fixed_clock(stamp):
    """The environment that starts a program's clock at stamp ("YYYY-MM-DD hh:mm:ss")."""
    libs = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1") +
                  glob.glob("/usr/lib/faketime/libfaketime.so.1"))
    if not libs:
        raise RuntimeError("libfaketime is missing (Debian package faketime)")
    # The monotonic clock stays real, so key timeouts and waits behave as usual.
    return {"LD_PRELOAD": libs[0], "FAKETIME": "@" + stamp, "DONT_FAKE_MONOTONIC": "1"}
