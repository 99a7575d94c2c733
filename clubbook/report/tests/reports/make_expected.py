#!/usr/bin/env python3
"""Writes the expected report streams of the report tests from the report layouts.

Each layout is written out here from its description, line by line and with the absolute
columns that the layout tables give, and turned into the printed stream by the stream rules:
a line further down ends the current line with CR LF once per row, a column further right is
reached with blanks, a place before the print head is reached after a form feed (which sets
the head back to row 0, column 0). The expected streams hold two kinds of marks that are no
printed bytes: {KEY} where the report waits for a key with nothing more on the screen, and
{PAPER} where it waits under the paper-change pop-up. The heading's notice line is written as
{NOTICE}, today's date as DD/MM/YY and the time as HH:MM:SS.

Run it from anywhere: python3 make_expected.py; with --check it writes nothing and fails when
a kept file differs from what the layouts give.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def read_rows(name):
    with open(os.path.join(HERE, name)) as f:
        return [line.rstrip("\n").split("|") for line in f if line.strip() and line[0] != "#"]


CLUB_FIELDS = ["PLAYER", "NAME", "GAME_NO", "DATE", "EVENT", "WHITE", "BLACK", "GRADE",
               "RESULT", "MOVES", "NOTES"]
PERSONAL_FIELDS = CLUB_FIELDS[2:]
WIDTH = {"PLAYER": 3, "NAME": 15, "GAME_NO": 3, "DATE": 8, "EVENT": 12, "WHITE": 12,
         "BLACK": 12, "GRADE": 4, "RESULT": 3, "MOVES": 2, "NOTES": 10}
NUMERIC = {"PLAYER", "GAME_NO", "GRADE", "RESULT", "MOVES"}


def stored(field, value):
    w = WIDTH[field]
    return value.rjust(w) if field in NUMERIC else value.ljust(w)


def games(name, fields):
    out = []
    for row in read_rows(name):
        values = row[1:]
        out.append({f: stored(f, v) for f, v in zip(fields, values)})
    return out


def number(text):
    text = text.strip()
    return float(text) if text else 0.0


def key_of(text):
    text = text.strip()
    return int(text) if text else 0


def in_index_order(records, key):
    # Equal keys keep the order in which the records were added.
    return sorted(records, key=lambda r: key_of(r[key]))


def fixed(value, width):
    """A double in width columns without decimals, rounded half to even; stars when too wide."""
    rounded = round(value)
    text = str(abs(int(rounded)))
    if value < 0:
        text = "-" + text
    return "*" * width if len(text) > width else text.rjust(width)


def ddmmyy(date):
    if not date.strip():
        return "      "
    return date[6:8] + date[4:6] + date[2:4]


class Stream:
    def __init__(self):
        self.out = []
        self.row = 0
        self.col = 0

    def put(self, row, col, text):
        if (row, col) < (self.row, self.col):
            self.form_feed()
        while self.row < row:
            self.out.append("\r\n")
            self.row += 1
            self.col = 0
        self.out.append(" " * (col - self.col))
        self.out.append(text)
        self.col = col + len(text)

    def line(self, col, text):  # on the next line
        self.put(self.row + 1, col, text)

    def at(self, col, text):  # on the same line
        self.put(self.row, col, text)

    def form_feed(self):
        self.out.append("\f")
        self.row = 0
        self.col = 0

    def mark(self, text):
        self.out.append(text)

    def text(self):
        return "".join(self.out)


class Report:
    def __init__(self, case):
        (self.name, self.kind, start, end, page, pause, device, movement, yourn) = case
        if not start:
            # No options record: the seek leaves the options table at its end, where every
            # field reads as blank, so every setting is 0 and the name blanks.
            start = end = page = pause = device = movement = "0"
        self.start, self.end = int(start), int(end)
        self.page, self.pause = int(page), int(pause)
        self.device, self.movement = int(device), int(movement)
        self.yourn = yourn.ljust(20)
        self.s = Stream()
        self.lines = 0
        self.clear_tallies()

    def clear_tallies(self):
        self.games = self.won = self.lost = self.drawn = self.errors = 0
        self.total = 0.0

    # The frame.
    def heading(self):
        self.s.line(1, "{NOTICE}")
        self.s.line(1, "Date & Time ")
        self.s.at(13, "DD/MM/YY  ")
        self.s.at(25, "HH:MM:SS")
        self.s.line(1, self.yourn)
        self.lines = 5

    def counted(self, col, text):
        self.s.line(col, text)
        self.lines += 1

    def prompt(self):
        self.s.line(1, "Press a key to continue")
        self.s.mark("{KEY}")

    def page_check(self):
        if self.lines <= self.page:
            return False
        if self.device == 0:
            self.prompt()
            self.lines = 0
            return True
        if self.device == 1:
            if self.pause == 1:
                self.s.mark("{PAPER}")
            self.s.form_feed()
            self.lines = 1
            return True
        return False

    def end_report(self):
        if self.device == 0:
            self.prompt()
        if self.device == 1:
            if self.pause == 1:
                self.s.mark("{PAPER}")
            self.s.form_feed()

    def score(self, game):
        result, grade = number(game["RESULT"]), number(game["GRADE"])
        self.games += 1
        if result == 1:
            self.won += 1
            self.total += grade + self.movement
            return "win"
        if result == 0:
            self.lost += 1
            self.total += grade - self.movement
            return "loss"
        if result == 0.5:
            self.drawn += 1
        else:
            self.errors += 1
        self.total += grade
        return "draw" if result == 0.5 else "error"

    def grade_text(self):
        return fixed(self.total / self.games, 4) if self.total != 0 and self.games != 0 else ""

    def in_range(self, records, key):
        """The records the report counts, in index order, up to the first above the range."""
        counted = []
        for r in in_index_order(records, key):
            k = key_of(r[key])
            if k < self.start:
                continue
            if k > self.end:
                break
            if k != 0:
                counted.append(r)
        return counted

    def title(self, title, underline, unit):
        self.counted(1, title)
        self.counted(1, underline)
        if unit == "Player":
            self.counted(1, "From Player No ")
            self.s.at(17, fixed(self.start, 3))
            self.s.at(21, "To Player No ")
            self.s.at(35, fixed(self.end, 3))
        else:
            self.counted(1, "From Game No ")
            self.s.at(15, fixed(self.start, 3))
            self.s.at(19, "To Game No ")
            self.s.at(31, fixed(self.end, 3))
        self.counted(1, "-" * 51)

    def totals_block(self, closing):
        self.counted(1, "-----------")
        self.counted(1, "Total Games, Won,Lost,Drawn,Errors")
        for col, value in zip((35, 39, 43, 47, 51),
                              (self.games, self.won, self.lost, self.drawn, self.errors)):
            self.s.at(col, fixed(value, 3))
        self.counted(1, "Gradings Total ")
        self.s.at(17, fixed(self.total, 5))
        self.s.at(23, "Divided by No of games ")
        self.lines += 1
        self.s.at(47, fixed(self.games, 3))
        if closing:
            self.counted(1, "Players's Grade is ")
            grade_col = 21
        else:
            self.s.at(51, "Players's Grade is ")
            self.lines += 1
            grade_col = 71
        if self.grade_text():
            self.s.at(grade_col, self.grade_text())
        self.counted(1, "-----------")

    def result_text(self, game, outcome):
        return "xxx" if outcome == "error" else game["RESULT"]

    def movement_text(self, outcome):
        if outcome == "win":
            return fixed(self.movement, 4)
        if outcome == "loss":
            return fixed(-self.movement, 4)
        return "----"

    # Club games analysis.
    def club_headings(self):
        if self.device == 0:
            self.prompt()
            self.lines = 1
        self.counted(1, "NO  DATE   GAME    EVENT        WHITE      BLACK      GRADE RESULT MOVES")
        if self.device == 1:
            self.s.at(74, " PLAYER's NAME    NOTES     GRADE CALCULATION")
        self.counted(1, "--- ------ -NO- ------------ ------------ ------------ ---- ------ -----")
        if self.device == 1:
            self.s.at(74, " --------------- ----------  opp   +-  TOTAL")

    def club_analysis(self, club):
        self.title("CHESS CLUB ANALYSIS", "-" * 20, "Player")
        player = None
        for g in self.in_range(club, "PLAYER"):
            if player is None:
                self.club_headings()
            elif g["PLAYER"] != player:
                self.totals_block(closing=False)
                self.clear_tallies()
                self.club_headings()
            player = g["PLAYER"]
            outcome = self.score(g)
            self.counted(1, g["PLAYER"])
            for col, text in ((5, ddmmyy(g["DATE"])), (12, g["GAME_NO"]), (17, g["EVENT"]),
                              (30, g["WHITE"]), (43, g["BLACK"]), (56, g["GRADE"]),
                              (62, self.result_text(g, outcome)), (70, g["MOVES"])):
                self.s.at(col, text)
            if self.device == 1:
                for col, text in ((75, g["NAME"]), (91, g["NOTES"]), (102, g["GRADE"]),
                                  (107, self.movement_text(outcome)),
                                  (112, fixed(self.total, 4))):
                    self.s.at(col, text)
            self.page_check()
        self.totals_block(closing=True)
        self.end_report()

    # Club games summary.
    def club_summary(self, club):
        self.title("CHESS CLUB SUMMARY", "-" * 20, "Player")
        self.counted(1, "NO  PLAYER'S  NAME  GAMES WON LOST DRAWN ERRORS GRADES")
        self.counted(1, "--- --------------- ----- --- ---- ----- ------ ------")
        player = None
        broken = False

        def player_line(g):
            self.counted(1, g["PLAYER"])
            self.s.at(5, g["NAME"])
            self.lines += 1

        def totals(last):
            # After a page break the player's number and name come again with the totals.
            if broken:
                player_line(last)
            for col, value in ((21, self.games), (27, self.won), (31, self.lost),
                               (36, self.drawn), (42, self.errors)):
                self.s.at(col, fixed(value, 3))
            if self.grade_text():
                self.s.at(49, self.grade_text())

        last = None
        for g in self.in_range(club, "PLAYER"):
            if player is None or g["PLAYER"] != player:
                if player is not None:
                    totals(last)
                    self.clear_tallies()
                player_line(g)
                broken = False
            player, last = g["PLAYER"], g
            self.score(g)
            if self.page_check():
                broken = True
        if last is None:
            # No player: the zeros go to column 21 of the heading underline's row, which lies
            # before the print head, so a form feed comes first.
            row = self.s.row
            for col, value in ((21, 0), (27, 0), (31, 0), (36, 0), (42, 0)):
                self.s.put(row, col, fixed(value, 3))
        else:
            totals(last)
        self.s.put(self.s.row + 2, 1, "That was the last Player")
        if self.device == 0:
            self.prompt()
        self.end_report()

    # Personal games analysis.
    def personal_analysis(self, personal):
        self.title("PERSONAL CHESS GRADER ANALYSIS", "-" * 31, "Game")
        self.counted(1, "DATE   GAME    EVENT        WHITE      BLACK       GRADE RESULT MOVES")
        if self.device == 1:
            self.s.at(73, "NOTES     GRADE CALCULATION")
        self.counted(1, "------ -NO- ------------ ------------ ------------  ---- ------ -----")
        if self.device == 1:
            self.s.at(73, "---------- opp   +-    TOTAL")
        for g in self.in_range(personal, "GAME_NO"):
            outcome = self.score(g)
            self.counted(1, ddmmyy(g["DATE"]))
            for col, text in ((8, g["GAME_NO"]), (13, g["EVENT"]), (26, g["WHITE"]),
                              (39, g["BLACK"]), (52, g["GRADE"]),
                              (58, self.result_text(g, outcome)), (65, g["MOVES"])):
                self.s.at(col, text)
            if self.device == 1:
                for col, text in ((73, g["NOTES"]), (84, g["GRADE"]),
                                  (89, self.movement_text(outcome)), (94, fixed(self.total, 4))):
                    self.s.at(col, text)
            self.page_check()
        self.totals_block(closing=True)
        self.end_report()

    # Personal games summary.
    def personal_summary(self, personal):
        self.title("PERSONAL CHESS GRADER SUMMARY", "-" * 31, "Game")
        for g in self.in_range(personal, "GAME_NO"):
            self.score(g)
            self.page_check()
        rows = (("-----------", None), ("Total Games ", fixed(self.games, 3)),
                ("Total Games Won", fixed(self.won, 3)), ("Total Games Lost", fixed(self.lost, 3)),
                ("Total Games Drawn", fixed(self.drawn, 3)),
                ("Total Errors in inputing", fixed(self.errors, 3)),
                ("Gradings Total ", fixed(self.total, 5)),
                ("Divided by No of games ", fixed(self.games, 3)),
                ("Players's Grade is ", self.grade_text() or None), ("-----------", None))
        for label, value in rows:
            self.counted(1, label)
            if value is not None:
                self.s.at(35, value)
        if self.device == 0:
            self.prompt()
            self.lines = 1
        self.end_report()

    def run(self, club, personal):
        self.heading()
        if self.kind.startswith("club"):
            getattr(self, self.kind)(club)
        else:
            getattr(self, self.kind)(personal)
        return self.s.text()


def main():
    check = "--check" in sys.argv[1:]
    club = games("club_games.txt", CLUB_FIELDS)
    personal = games("personal_games.txt", PERSONAL_FIELDS)
    stale = []
    for case in read_rows("cases.txt"):
        report = Report(case)
        path = os.path.join(HERE, report.name + ".txt")
        stream = report.run(club, personal)
        if check:
            with open(path, newline="") as f:
                if f.read() != stream:
                    stale.append(report.name)
        else:
            with open(path, "w", newline="") as f:
                f.write(stream)
    for name in stale:
        print(f"{name}.txt differs from its layout; run make_expected.py")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
