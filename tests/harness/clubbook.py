"""clubbook under the harness: started in tmux on a folder with the clock fixed by faketime, its
main menu and the menu's highlight."""

import os

from .screen import cells_with_colours
from .tmux_session import TIMEOUT, TmuxSession

FAKE_TIME = "1992-03-14 14:30:00"
MENU_TITLE = " Korvane v3a -  Menu -  "
PC_LIGHT_GREY = 7  # the highlight's background: attribute 0x70


def start_clubbook(clubbook, directory, extra_env=None, after=None, clock=FAKE_TIME,
                   term="tmux-256color"):
    """clubbook in tmux in directory, with the clock fixed at clock (None: the real clock) and
    the terminal type term; after is a shell command run in the pane once it has ended."""
    # faketime preloads its library ahead of a sanitizer build's runtime, which the runtime
    # would otherwise refuse.
    asan = os.environ.get("ASAN_OPTIONS", "detect_leaks=0")
    env = {"ASAN_OPTIONS": asan + ":verify_asan_link_order=0"}
    env.update(extra_env or {})
    return TmuxSession(os.path.abspath(clubbook), cwd=directory, faketime=clock, env=env,
                       after=after, term=term)


def wait_for_menu(session, timeout=TIMEOUT):
    return session.wait_for(MENU_TITLE, timeout)


def highlighted_item(session):
    """The text of the menu item drawn on the light grey bar, or None."""
    for line in session.screen_with_colours():
        cells = cells_with_colours(line)
        if len(cells) > 22 and cells[22][2] == PC_LIGHT_GREY:
            return "".join(c[0] for c in cells[22:53])
    return None
