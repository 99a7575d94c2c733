"""Scratch folders for the end-to-end tests."""

import atexit
import os
import shutil
import tempfile


def scratch_directory(prefix):
    """A fresh directory, removed when the test program ends (kept with CB_KEEP_SCRATCH=1, to
    look at after a failure)."""
    path = tempfile.mkdtemp(prefix=prefix)
    if not os.environ.get("CB_KEEP_SCRATCH"):
        atexit.register(shutil.rmtree, path, True)
    return path


def scratch_copy(data_dir, prefix="cb-e2e-data-"):
    """A fresh directory holding a copy of the files of data_dir."""
    scratch = scratch_directory(prefix)
    for name in os.listdir(data_dir):
        shutil.copy(os.path.join(data_dir, name), scratch)
    return scratch
