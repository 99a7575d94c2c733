// The pages of the main menu's topics.
#include "userguide/manual_pages.h"

namespace cb {
namespace {

// The raw string keeps the backslashes of the DOS paths as typed; in an ordinary literal they
// would start escapes. The text begins right after the opening bracket, since a line break there
// would give the page an empty first line. At 22 lines this page and the introduction are the
// longest in the file: the empty line and the prompt that follow a page bring them to 24, within
// the 25-line terminal the manual asks for.
const char* const kInstalling1 = R"--(A) INSTALLING

PLEASE MAKE A WORKING BACKUP OF THIS DISK BEFORE TRYING OUT PROGRAM
===================================================================
This Linux version comes as installed files rather than a disk: back up
the directory that holds your tables (CHESS*.DBF and CH*.NDX) instead.

Under MS-DOS the machine reads CONFIG.SYS and AUTOEXEC.BAT when it starts,
and some programs need them adjusted. A sample configuration (CONFIG.SYS):
files = 20
buffers = 20
country = 044
stacks = 64,128
A sample start-up batch file (AUTOEXEC.BAT):
path c:\;c:\dos;c:\chess         the search path on a hard disk, or
path a:\;b:\                     on both floppy drives instead
keyb uk,,c:\dos\keyboard.sys     the United Kingdom keyboard driver
graftabl 437                     the graphics character table
date                             asks for today's date
time                             asks for the time of day
On Linux none of this is needed: the programs read no start-up files, and
the date, time and keyboard are those the system is set to.
)--";

// Steps 1 and 2 stand here and steps 3 to 5 on the next page: at 20 and 16 lines the two texts
// together would overrun a 25-line screen. The directories made here, chess and chess/spare, are
// the targets of the cp commands there, so a new name has to be changed on both pages and in the
// examples topic.
const char* const kInstalling2 = R"--(A) Installing continued

No mouse driver is needed. Under MS-DOS, memory-resident programs can
corrupt the memory the program works in, and some programs need more files
open at once than the machine allows: if the reports do not work there,
adjust CONFIG.SYS as on the page before. On Linux nothing needs adjusting.

Notes for Hard Disk Systems
---------------------------
This version is installed on the hard disk (cmake --install): the programs
in PREFIX/bin, the rest in PREFIX/share/clubbook, where PREFIX is the one
chosen at install, for example /usr/local.

Step 1   Keep the installed files as your original, as you would keep the
         distribution disk: the copies you work on are made in step 3.
Step 2   Make a directory chess in your home directory, with a directory
         spare inside it:
            cd                    go to your home directory
            mkdir chess           make the directory chess
            mkdir chess/spare     make the directory spare inside it
)--";

// The quotes around |lp need no escape, as only a closing bracket followed by two hyphens and a
// quote ends this literal. The second page of topic M sends the reader to topic A for
// CLUBBOOK_PRINTER, so the explanation in step 4 has to stay under that letter.
const char* const kInstalling3 = R"--(A) Introduction continued

Step 3   Copy the tables and index files to the chess directory, and the
         unused ones to chess/spare (here PREFIX is /usr/local):
            cp /usr/local/share/clubbook/data/* ~/chess
            cp /usr/local/share/clubbook/spare/* ~/chess/spare
Step 4   Nothing needs adjusting on Linux: no CONFIG.SYS or AUTOEXEC.BAT.
         Reports for the printer go to the file CLUBBOOK.PRN in the chess
         directory, or where the variable CLUBBOOK_PRINTER says: a file
         name, or | and a command, for example  export CLUBBOOK_PRINTER="|lp"
Step 5   Go to the chess directory and type go to start:
            cd ~/chess
            /usr/local/share/clubbook/go
         The start screen then tells you to type 1 or 2 and press return:
         1 for this manual, 2 for the main program. Type exit to leave.
         Use a terminal of 80 columns and 25 lines, or larger.
)--";

// The scoring rule in numbers: a win over a player graded 120 scores 170 and a loss to one graded
// 140 scores 90, so the grade from these two games is (170 + 90) / 2 = 130. The last line names
// topic D, which ties it to the letter main_menu_topics gives the examples.
const char* const kIntroduction = R"--(INTRODUCTION
------------

This program calculates chess grades in the United Kingdom manner, from the
games of the numbered members of a chess club and from your own games. Each
game is scored from the opponent's grade: the grade plus 50 for a win, the
grade minus 50 for a loss, the grade itself for a draw (the 50 is the Grade
Movement of the options). A grade is the total of the scores divided by the
number of games.

It takes up to 999 club players, numbered 1 to 999, each with up to 999
games, and up to 999 games of your own. A help screen is on the entry
screens: press H there.

The original ran on IBM PC compatibles under MS-DOS, from a 720k floppy disk
(a hard disk being recommended). This version runs on Linux, in a terminal
of 80 columns and 25 lines, from the directory that holds your tables.

Make backup copies of your data often: it is kept in the tables CHESS1.DBF,
CHESS2.DBF and CHESS3.DBF and their index files CH1.NDX to CH4.NDX.

Read these notes together with the examples on disk (topic D).
)--";

// What the range means depends on the report: with From No 5 and To No 10 the club reports cover
// players 5 to 10, while the personal reports cover the user's own games 5 to 10. The next page
// explains the same two fields, so the two descriptions must agree.
const char* const kReports1 = R"--(Reports
-------

The main menu offers four reports. Each one covers the range of numbers set
in the options record (From No and To No).

Chess Club Analysis        Individual Accounts
   Every game of each club player in the range (on the printer with its
   score and a running total), then the player's games, wins, losses,
   draws, errors, gradings total and grade.
Chess Club Summary         Individual Accounts
   One line for each club player in the range: games, won, lost, drawn,
   errors and grade.
Personal Chess Analysis    Individual Accounts
   Each of your own games in the range of game numbers (on the printer with
   its score and a running total), then your totals and grade.
Personal Chess Summary     Individual Accounts
   Your totals and grade only, over the range of game numbers.
)--";

// The movement of 50 given here is also assumed by the introduction and the grading notes, whose
// worked scores hold for that value alone: with 40, a win over a player graded 100 would score 140
// and not 150. A change to the advice on this field therefore touches all three pages.
const char* const kReports2 = R"--(Reports
-------

Before a report starts, the options record is shown and can be changed:
press M, move from field to field with Enter, and press X to start:
  From  No, To  No     the range of player numbers (club reports) or of
                       game numbers (personal reports)
  Break  at line no    the page length: 23 for the screen, 54 or 60 for paper
  Pause at line        1 to wait for a key before each new sheet of paper
  Report type          0 for the screen, 1 for the printer (CLUBBOOK.PRN)
  Grade Movement       50 for normal UK grading lists
On the printer the analysis reports are wider than 80 columns (116 and 98
columns): print them condensed, for example  lp -o cpi=17 CLUBBOOK.PRN
Each report is added to the end of CLUBBOOK.PRN: remove the file once printed.

If Reports do not work
If an index error was shown, choose Reindex Database on the main menu and
try the report again. Under MS-DOS, check CONFIG.SYS: files = 20, buffers =
20, country = 044 and stacks = 64,128; perhaps files = 30. On Linux, check
that the tables and index files are in the directory you started in.
)--";

// Added to the 20 lines of the page before, these 11 would make 31, more than the screen holds, so
// they form the topic's third page.
const char* const kReports3 = R"--(Memory needs.
-------------

The options screens show the memory still free on their top line, after
"Unused Memory left"; in this version the figure is in megabytes. The
program needs little memory of its own: the data stays in the tables on
the disk, and a report reads one game at a time.

The analysis reports appear almost at once. The summary reports take a
little longer: they read all the games of a player before printing the
player's totals.
)--";

const char* const kExamples = R"--(EXAMPLES
--------

The tables supplied (in the data folder) hold example entries, ready for
printing each of the four reports. Print them, then add, change and delete
example records to learn how the program works.

When you are ready to enter your own results, copy the empty tables and
index files from the spare directory (chess/spare, a copy of the one in
PREFIX/share/clubbook) into the chess directory: in it, type one command
for each file:
   cp spare/CHESS1.DBF .
   cp spare/CHESS2.DBF .
   cp spare/CHESS3.DBF .
   cp spare/CH1.NDX .
   cp spare/CH2.NDX .
   cp spare/CH3.NDX .
   cp spare/CH4.NDX .
WARNING: this overwrites all the data entered so far.
Then add the options record (Options on the main menu, then A) with
Option 1, or the reports find no settings.
)--";

// The way to leave a game out of the reports rests on the number 0, not on the deletion mark: a
// marked game still counts, while a game whose number is set to 0 is passed over. The last line of
// the first page on entering results states the same rule for both kinds of game, so the two must
// change together.
const char* const kDeleting = R"--(When to delete records.
-----------------------

This program does not delete records. On the browse screens Delete Record
(press D) only marks a record: an asterisk is shown beside it and the record
stays in the table. Undelete Record (press U) takes the mark off again.

Marked records are still shown, and the reports still count them. To leave
a game out of the reports, change its player number (club games) or its
game number (personal games) to 0: the reports pass over such games.

Records are removed for good only by a separate database utility that packs
the table. Choose Reindex Database afterwards.
)--";

// Two indexes serve the club games, one by player and one by game number, which is why three
// tables need four index files. The list of files in topic M repeats this pairing of names and
// orders, so an index that is added or renamed has to be changed in both places, and in the copy
// commands of the examples.
const char* const kIndexes = R"--(Indexes & Reindexing data
-------------------------

The index files keep the records of each table in order:
  CH1.NDX   the options table, by option number: it has exactly one record
  CH2.NDX   the club games, by player number (the club reports use it)
  CH3.NDX   the club games, by game number (the club games browse uses it)
  CH4.NDX   the personal games, by game number

Every change made on the entry screens updates the index files at once. If
the power fails or the machine is switched off while the program runs, the
index files may be left out of step with the tables. Then choose Reindex
Database on the main menu: it rebuilds all four index files from the
tables (on the PC that took a few minutes).

The PC version advised leaving the program (Quit) about once an hour, so
that no data was lost with the memory when the power failed. This version
writes every change to the disk at once; quitting now and then does no harm.
)--";

// The names help1.doc and help2.doc must match those make_help_docs writes: the first holds the
// topics of this file, the second those of the help menu.
const char* const kFiles1 = R"--(The following files should be on the disks supplied:-

In this version: go, 1, 2, find_program.sh and help*.doc are installed in
PREFIX/share/clubbook, the programs in PREFIX/bin, the tables in data/.
go               The startup batch file: it shows the start screen
1                The User Manual & Help batch file
2                The Main Program batch file
find_program.sh  Finds the programs for go, 1 and 2
launcher         The Programs menus
userguide        The User Manual
clubbook         The main program
CHESS1.DBF       The options table (one record)
CH1.NDX          Index of the options, by option number
CHESS2.DBF       The chess club games table
CH2.NDX          Index of the club games, by player number
CH3.NDX          Index of the club games, by game number
CHESS3.DBF       The personal games table
CH4.NDX          Index of the personal games, by game number
help1.doc        The main topics of this manual, as text to print with lp
help2.doc        The topics of its help menu, as text to print with lp
)--";

// The heading of the page before is repeated because page_from_text adds none: a page shows just
// the lines in its own text, and each page is shown by itself.
const char* const kFiles2 = R"--(The following files should be on the disks supplied:-

The MS-DOS disks also held three sample files. This version needs none of
them and ships none:
A sample configuration file            not needed: the programs read no
                                       configuration file; the printer is
                                       set by CLUBBOOK_PRINTER (topic A)
A sample start-up batch file for twin  not needed: go starts the package
floppy machines                        from any directory
A sample command file for condensed    not needed: print the wide reports
printing                               with  lp -o cpi=17 CLUBBOOK.PRN

There are also unused database and index files in the spare directory
)--";

// Both kinds of game share one set of field notes: the second list names only what differs, so a
// change to a field's meaning in the first list applies to personal games too.
const char* const kEntering1 = R"--(The main input screen allows you to enter most forms of data

             ENTERING CHESS CLUB RESULTS  NOTES >>
PLAYER    The player's number
name      The player's  name
game_no   The player's game no
DATE      Enter the month Jan,Feb,Mar,Apr etc,the day and the year 90,91 etc
event     The opponent's club
white     The player who has the white pieces
black     The player who has the black pieces
Grade     The opponent's grade
result    The game result 1 for win, 0.5 for draw and  0 for loss
moves     The number of moves before end of game
notes     Any notes ie mate, time win,perpetual etc

             ENTERING PERSONAL CHESS GAMES RESULTS  NOTES >>
The same fields but for PLAYER and name: game_no (your own game number),
DATE, event, white, black, Grade, result, moves and notes.

The date is shown and typed as day, month and year: DD/MM/YY.
Club games of player 0 and personal games numbered 0 are left out of reports.
)--";

// The example shows why the entered grade is limited. With the true grades, the 150 player's win
// would score 80 + 50 = 130 and lower the grade, and the other's loss 150 - 50 = 100 and raise it.
// Within 50 points nothing is adjusted: against a player graded 120, the 150 player enters 120 and
// scores 170, 70 or 120.
const char* const kEntering2 = R"--(NOTES ON GRADING
----------------

A game scores the grade entered as the opponent's grade, plus 50 for a win
and minus 50 for a loss (the Grade Movement of the options); a draw scores
the grade itself. In the United Kingdom a game against an opponent graded
50 or more above or below the player counts with a movement of 50 points
only: enter the opponent's grade as the player's own grade plus or minus 50.

Example: players graded 150 and 80 play each other (70 points apart). Enter
100 (150 - 50) in the games of the 150 player, 130 (80 + 50) in the 80's.
  150 wins:  100 + 50 = 150          80 loses:  130 - 50 =  80
  150 loses: 100 - 50 =  50          80 wins:   130 + 50 = 180
  150 draws: 100                     80 draws:  130
So a win against a much weaker player does not lower a grade, and a loss
against a much stronger player does not raise it.

ERRORS on entering results.
A result other than 1, 0.5 or 0 is printed as xxx in the analysis reports,
counted as an error and scored as a draw. Find the game on its entry screen
and correct it. A blank result counts as a loss.
)--";

}  // namespace

// Builds the topics anew on each call, splitting every text into lines; main_menu keeps one
// result, so the work is done once for the menu. The choices must match the letters in the lines
// main_menu shows, as nothing here checks them. Its entries Z and 1 have no topic in this list.
std::vector<Topic> main_menu_topics() {
  // The order of the topics is the order manual_text writes them in, and the order inside the
  // braces is the page order: topic C, for example, becomes three pages, with the memory notes
  // last.
  return {
      make_topic('A', {kInstalling1, kInstalling2, kInstalling3}),
      make_topic('B', {kIntroduction}),
      make_topic('C', {kReports1, kReports2, kReports3}),
      make_topic('D', {kExamples}),
      make_topic('E', {kDeleting}),
      make_topic('I', {kIndexes}),
      make_topic('M', {kFiles1, kFiles2}),
      make_topic('2', {kEntering1, kEntering2}),
  };
}

}  // namespace cb
