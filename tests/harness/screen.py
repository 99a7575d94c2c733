"""Reading what capture-pane gives: the characters with their colours."""

import re

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def _apply(params, fg, bg):
    i = 0
    while i < len(params):
        p = params[i]
        if p == 0:
            fg = bg = None
        elif 30 <= p <= 37:
            fg = p - 30
        elif 90 <= p <= 97:
            fg = p - 90 + 8
        elif 40 <= p <= 47:
            bg = p - 40
        elif 100 <= p <= 107:
            bg = p - 100 + 8
        elif p == 39:
            fg = None
        elif p == 49:
            bg = None
        elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
            if p == 38:
                fg = params[i + 2]
            else:
                bg = params[i + 2]
            i += 2
        i += 1
    return fg, bg


def _parse(line, fg, bg):
    cells = []
    pos = 0
    for m in SGR.finditer(line):
        cells += [(ch, fg, bg) for ch in line[pos:m.start()]]
        pos = m.end()
        params = [int(p) if p else 0 for p in m.group(1).split(";")] if m.group(1) else [0]
        fg, bg = _apply(params, fg, bg)
    cells += [(ch, fg, bg) for ch in line[pos:]]
    return cells, fg, bg


def cells_with_colours(line):
    """Splits a capture-pane -e line into (character, fg, bg) triples; fg/bg are ANSI colour
    indices as tmux reports them (None for the terminal's default). capture-pane leaves out the
    blank cells at a row's end."""
    return _parse(line, None, None)[0]


def colour_rows(lines, width=None, height=None):
    """The rows of a capture-pane -e screen as cells, the colours carried from row to row as the
    terminal carries them. With width and height, every row is width cells and there are height
    rows: the cells capture-pane leaves out are blanks in the terminal's colours."""
    rows, fg, bg = [], None, None
    for line in lines[:height]:
        cells, fg, bg = _parse(line, fg, bg)
        rows.append(cells)
    if width is None:
        return rows
    blank = (" ", None, None)
    rows = [row + [blank] * (width - len(row)) for row in rows]
    return rows + [[blank] * width for _ in range(height - len(rows))]
