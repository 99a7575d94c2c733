"""The end-to-end tests' harness: programs in tmux, waited for at each key, on scratch folders.

CTest puts the folder above this one on PYTHONPATH, so a test says `from harness import ...`.
"""

from .checks import Checks
from .clock import fixed_clock
from .scratch import scratch_copy, scratch_directory
from .screen import cells_with_colours, colour_rows
from .processes import kernel_state
from .tmux_session import TIMEOUT, TmuxSession, as_a_job, wait_until

__all__ = ["Checks", "TIMEOUT", "TmuxSession", "as_a_job", "cells_with_colours", "colour_rows",
           "fixed_clock", "kernel_state", "scratch_copy", "scratch_directory", "wait_until"]
