// The pages of the help menu's topics: the browse and edit screens.
#include "userguide/manual_pages.h"

namespace cb {
namespace {

// Holds the fixed text of the help menu's topics and hands it out as a list of Topic values. A
// page is one raw string constant with its line breaks and column spacing typed in, and
// help_menu_topics at the end ties one to five pages, in reading order, to a topic letter from B
// to N. Nothing here wraps or formats text, so a changed space or line break changes the page
// itself. A new page joins a topic only when its constant is added to the list there. The
// parenthesis after the dashes belongs to the raw string's delimiter, so this page's text starts
// with the letter B.
const char* const kIntroduction1 = R"--(B)   Introduction

Browse lets you look through a table of records and work on it:
  - scan the records, many at a time or one at a time,
  - change records and add new ones,
  - search for a record,
  - move to any record by its number,
  - switch between the browse screen and the edit screen with one key,
  - show the records in the order of any of the table's index files.
If you are using browse for the first time, read the basic terms and
operations on the pages that follow.

Manual Conventions
------------------
Keys are written between angle brackets:
  <Esc>          the Escape key
  <Ctrl Home>    hold down the Ctrl key and press the Home key
  <Shift F1>     hold down the Shift key and press the F1 key
)--";

// The pairing of file names and contents is set out here: CHESS2 is the club games and CHESS3 the
// personal games. Later pages use only the plain words, so a renamed table has to be changed here.
// The rule that records are numbered in the order they were added comes back in kPosition1.
const char* const kIntroduction2 = R"--(B) continued ---   Basic Terms and Operations

 FILE  >>
A file is a named collection of information kept on a disk. Each of the
program's tables and index files is a file, for example CHESS2.DBF.

Database  >>
A database (a table) is a file of records that all have the same fields.
The program keeps three: the options (CHESS1), the chess club games
(CHESS2) and your personal games (CHESS3).

Record   >>
A record is one entry of a database: here one game, or the options. It is
made of fields, each holding one item such as a date, a name or a result.
Records are numbered in the order in which they were added.
)--";

// CH2.NDX for player number and CH3.NDX for game number are named again in kFind1, so the two
// pages have to change together. Because adding a record updates the indexes, kAdd can promise
// that a new record appears in the order of the selected one.
const char* const kIntroduction3 = R"--(B) Continued ---   Index File  >>
An index file keeps a sort order for a table: the club games, for example,
in order of player number (CH2.NDX) or of game number (CH3.NDX). Browse
shows the records in the order of the selected index, and Find looks
records up through it. Adding or changing a record updates the index files.

Window  >>
A window is an area of the screen inside a lined box. Browse shows the
records in a window, and opens smaller windows for its menus and questions.

Current Record >>
The current record is the one at the cursor: the commands act on it. Move
it with <Up> and <Down>.
)--";

// The rule that a letter works alone or with Alt is repeated above the table in kCommands1. It
// matters most while a record is being typed, where a plain letter would be text: kModify and kAdd
// therefore speak of <Alt A> there, not of A.
const char* const kIntroduction4 = R"--(B) Continued  --- Menu >>
A menu is a list of options, one of which is highlighted: <Enter> carries
out the highlighted option. The menu bar of browse runs along the top line
of the screen.

Entry Area  >>
An entry area is a place on the screen where you type information, such as
a field of a record. The active entry area is highlighted. <Enter> moves to
the next entry area and, after the last one, enters the information.

Command Entry  >>
Every command is a letter, pressed alone or together with the Alt key:
T or <Alt T> is Top. Some commands open a menu; others ask for more
information in an entry area.
)--";

// The words on the bar do not all give their first letter as the command key. Exit is X because E
// is Edit, and the summary in kCommands1 and kCommands2 has no P for Position, only R, T and B for
// what its menu holds.
const char* const kIntroduction5 = R"--(B) Continued --- Escape Key  >>
<Esc> cancels a command or a menu option that is not yet completed: the
changes to a record are dropped, a new record is not added, a menu closes.

BROWSE REFERENCE  >>
Browse shows a menu bar along the top of the screen:
   Help  Modify  Add  Position  Find  Edit  Exit
and below it the records of the table, one per line, in the order of the
selected index. Records can be added, changed and marked for deletion. A
record is found with the Find command through an index, or by scrolling
through the records. The topics of this menu describe each command.
)--";

// This page stays with keys that act inside one entry area; moving between areas is on the next
// page. The second line of <Ins> is indented to the description column by hand, so widening the
// key column means shifting that line too.
const char* const kEntryAreas1 = R"--(C)  --  Entry Areas >>
Entry areas are where you type information. They hold the fields of the
records, and are used outside records too: the Find command has one for
the information to find, the Record command one for the record number.

Keys in an entry area:
  <Ins>          switch between insert and replace; the cursor is larger
                 in insert mode
  <Del>          delete the character under the cursor
  <Backspace>    delete the character to the left of the cursor
  <Home>         go to the first position
  <End>          go to the end of the text
)--";

// <Enter> and <Tab> are described as entering the group once they pass the last area, while <Down>
// is described only as moving on. The <Ctrl W> and <Esc> rows are the general form of what kModify
// and kAdd say about finishing or dropping a record.
const char* const kEntryAreas2 = R"--( C) Continued
  <Left>         move one position to the left
  <Right>        move one position to the right
  <Ctrl Y>       delete the characters under and to the right of the cursor

Keys for a group of entry areas, such as the fields of a record:
  <Enter> or <Tab>   go to the next entry area; after the last one the
                     group is entered
  <Shift Tab>        go to the previous entry area
  <Ctrl Home>        go to the first entry area
  <Ctrl End>         go to the last entry area
  <Ctrl W>           enter the group at once
  <Esc>              abandon the changes
  <Up>               go to the previous entry area
  <Down>             go to the next entry area
)--";

// Two behaviours of a typed letter are kept apart: in general it only moves the highlight, but in
// browse's menus it also carries the option out. A reader pressing D in such a menu therefore
// needs no <Enter> afterwards.
const char* const kMenus = R"--(D)  ---  Menu Selections  >>
There are two kinds of menu.

The menu bar shown along the top of the screen when browse starts: move
along it with <Left> and <Right>. <Enter> opens the menu of the highlighted
option, or carries it out.

All the other menus drop down from the bar or open in a box. Move in them
with:
  <Up>     the option above           <Home>   the top option
  <Down>   the option below           <End>    the bottom option
<Enter> carries out the highlighted option, and <Esc> leaves the menu.

Typing a letter or digit highlights the next option that begins with it;
in the menus of browse that option is carried out at once.
)--";

// The paging keys take two steps on the browse screen. With the cursor on the third record shown,
// the first <Pg Dn> goes to the last one shown and only the second brings the next window. The
// reference to topic J depends on the letter given to the kFind pages in help_menu_topics.
const char* const kScrolling = R"--(E) -- Scrolling  >>
Scrolling moves through the records, counting from the current record:
  <Pg Dn>    the next window of records
  <Pg Up>    the previous window of records
  <Down>     the next record
  <Up>       the previous record
  T          the first record
  B          the last record
The first <Pg Dn> moves to the last record on the screen, the first <Pg Up>
to the top one; the next press shows the next or previous window. On the
edit screen every press shows the next or previous record.

Which record is the first, next, previous or last is decided by the
selected index (see Select Record Ordering Index, topic J).
)--";

// The mention of topic N points to kCommands1 and kCommands2, so it has to follow if the letters
// in help_menu_topics are ever moved.
const char* const kHelp = R"--(F) -- Help (Press H)
Help is a choice of the browse menu bar. Choose it, or press H, and a
window opens that lists the command keys, each with what it does. Press
any key to close the window.

The commands are described in the topics of this menu; topic N has a
summary of them all.
)--";

// One topic covers the three commands M, D and U. Deleting is described as a mark that U can take
// off again, and kExit relies on the same rule when it says that marked records stay until the
// table is packed.
const char* const kModify = R"--(G) -- Modify Menu  >>
Modify Record (Press M)
The entry areas of the current record are highlighted. Move with <Enter>
to the area you want to change and type the change. Finish with <Ctrl W>,
or with <Enter> on the last area: the record is then written to the table.
<Esc> abandons all the changes to the record. An Alt command key, such as
<Alt A>, finishes the change and starts that command.

Delete Record (Press D)
Marks the current record for deletion: an asterisk (*) is shown to the left
of it. A marked record stays in the table, and is still counted in the
reports, until it is removed with a separate utility.

Undelete Record (Press U)
Removes the deletion mark from the current record.
)--";

// <Alt A> means something slightly different here than in kModify: there it finishes a change and
// then starts a new record, here it adds the record being typed and starts another. Both follow
// from the rule that an Alt command first completes the entry.
const char* const kAdd = R"--(H) -- Add Blank (Press A)
Starts a new, blank record on the line after the last record shown and
highlights its entry areas. Type the new record: the last <Enter>, or
<Ctrl W>, adds it to the table, and it is then shown in the order of the
selected index. <Esc> adds nothing. <Alt A> adds the record and starts
another new one at once.

Add Copy (Press C)
The same as Add Blank, but the new record starts as a copy of the current
record: change what differs and press <Ctrl W>.
)--";

// The number typed is a record number, not a place in the selected order. With an index selected,
// record 12 can therefore stand anywhere in the list, which is why the page repeats how records
// are numbered.
const char* const kPosition1 = R"--(I) -- Position Menu  >>
Record (Press R)
Goes to a record by its number. Records are numbered in the order in which
they were added. A box asks for the record number and shows the number of
records in the table below it. Type the number and press <Enter>: that
record becomes the current record, at the top of the screen.

<Esc>, a negative number, 0 or a number larger than the number of records
leaves the current record as it is. A fraction is cut off: 12.7 goes to
record 12.
)--";

// Unlike the record number on the page before, top and bottom follow the selected index. In player
// number order, T goes to the lowest player number, which need not be record 1.
const char* const kPosition2 = R"--(I) continued  ---- Top (Press T)
Goes to the first record in the order of the selected index and shows it
at the top of the screen.

Bottom (Press B)
Goes to the last record in the order of the selected index and shows it on
the last line of records.
)--";

// The quoted prompts need no escapes because the raw string ends only at a closing parenthesis,
// two dashes and a quote. The match rule in the last paragraph, first value not less than the one
// typed, is what the example on the next page works through.
const char* const kFind1 = R"--(J)  --  Find Menu  >>
The Find command looks a record up through the selected index: for the
club games the player number (CH2.NDX) or the game number (CH3.NDX), for
the personal games the game number (CH4.NDX).

Find (Press F)
A Find box opens in the middle of the screen. Its first line shows the
index used ("Find Index:" and the index file's name); the next asks for
the find information ("Enter the Find Information:"). Type it and press
<Enter>; <Esc> closes the box without finding.

The find information need be neither complete nor exact: the closest match
is found, the first record whose index value is not less than it.
)--";

// The example follows the rule in kFind1: Jackson sorts before John, so it is passed over, and
// Kerns is the first name not less than it. Typing Jackson in full would find Jackson itself, and
// typing Zorn would pass Matheson and bring up the box. The indentation before the literal lies
// outside the string and is not part of the page.
const char* const kFind2 =
    R"--(J) continued --   After the Find command is completed, the found record
becomes the current record, at the top of the screen. For example, with an
index of names holding Jackson, Kerns and Matheson, typing John finds
Kerns: the name after John. When every entry is smaller than the find
information, a box says " The end of the file was reached finding data: "
with what was typed, and the current record stays.

Select Record Ordering Index (Press S)
A menu lists "Record Number Ordering" and the index files of the table,
such as CH2.NDX and CH3.NDX for the club games. Choose one with the cursor
keys and <Enter>: the records are then shown in that order, and the
current record stays current.
)--";

// With record number ordering chosen, Find still needs an index and takes the last one listed. In
// this example that is NAME.NDX; in a menu listing CH2.NDX and then CH3.NDX it would be CH3.NDX,
// so Find would expect a game number.
const char* const kFind3 = R"--(J) continued --      Example Menu Contents:

1.   Record Number Ordering
2.   NAME.NDX

When the menu opens, the ordering in use is highlighted.

Record Number Ordering shows the records in the order in which they were
entered; Find then uses the index file listed last in the menu.

Choosing an index file shows the records in its order, and Find uses it.
)--";

// The switch uses two letters, E one way and Z back, not one key that toggles. Both have a row in
// the summary, E in kCommands1 and Z in kCommands2.
const char* const kSwitch = R"--(K) Edit/Browse Switch >>
Browse has two screens, and the same commands work on both:
  Browse mode shows many records at once, one per line. When a record does
  not fit across the screen, only its first fields are shown.
  Edit mode shows one record, each field on a line of its own.
Press E, or choose Edit on the menu bar, to switch from the browse screen
to the edit screen; press Z, or choose Browse, to switch back. The current
record stays current. The options shown before a report have only the edit
screen.
)--";

// There is no save step to describe because kModify and kAdd already have the record written when
// its entry is finished. Only an entry abandoned with <Esc> is lost.
const char* const kExit = R"--(L) Exiting Browse  >>
The Exit command (press X, or choose Exit on the menu bar) leaves browse.
There is nothing to save: every change was written to the table when its
record was changed or added. Before a report, Exit starts the report.

Records marked for deletion stay in the table until the table is packed
with a separate utility.
)--";

// The box text under the third entry is the one quoted in kFind2, broken over two lines here, so a
// search for the whole sentence finds only the other page. The advice on a lost index agrees with
// kFind3: browsing falls back to record numbers while Find uses another index.
const char* const kErrors = R"--(M)  Error Messages

1.  120  Opening File
    A table or index file could not be opened: it is not in the current
    directory, or it is damaged. The error window names the file. Press a
    key and the program goes on without the file; what needs it does not
    work. Put the file back (a copy from the spare directory), start the
    program again and choose Reindex Database. Without the index file that
    browse uses, the table is browsed in record number order, and Find
    uses the table's other index file when it has one.

2.  Illegal Date
    The date typed is not a proper date: the month, for example, is not
    one of 1 to 12. Correct it, or press <Esc>.

3.  Record Not Found
    No record lies after the find information typed: a box says " The end
    of the file was reached finding data: ". Press a key.
)--";

// The rows run by key letter, A to M here and the rest on the next page. The first column is 28
// characters wide, exactly the length of Select Record Ordering Index in the second half, so a
// longer command name would push both tables out of line.
const char* const kCommands1 = R"--(N)  Summary of Commands >>
Every command letter also works together with the Alt key: <Alt A> is A.

Command                       Key       Description
----------------------------  --------  ---------------------------------
Add Blank                     A         Add a new, blank record
Bottom                        B         Go to the last record
Add Copy                      C         Add a copy of the current record
Delete Record                 D         Mark the current record for deletion
Edit                          E         Switch to the edit screen
Find                          F         Find a record through the index
Help                          H         List the command keys
Modify Record                 M         Change the current record
)--";

// The column headings are repeated because this is a page of its own. The letter commands come
// first, then the keys written in angle brackets, which have no letter.
const char* const kCommands2 = R"--( N ) continued

Command                       Key       Description
----------------------------  --------  ---------------------------------
Record                        R         Go to a record by its number
Select Record Ordering Index  S         Choose the order of the records
Top                           T         Go to the first record
Undelete Record               U         Remove the deletion mark
Browse                        Z         Switch to the browse screen
Exit                          X         Leave browse
Page Up                       <Pg Up>   Show the previous window of records
Page Down                     <Pg Dn>   Show the next window of records
Up                            <Up>      Go to the previous record
Down                          <Down>    Go to the next record
)--";

}  // namespace

// Builds a new list on each call, with the topics in letter order. The page constants are string
// literals that last for the whole program, so pointers to them stay valid however long a caller
// keeps the result.
std::vector<Topic> help_menu_topics() {
  // The letter given to make_topic has to agree with the letter typed at the head of its pages,
  // since nothing here compares them. The order inside the braces is the reading order: kFind2
  // finishes what kFind1 begins and would make no sense before it.
  return {
      make_topic('B',
                 {kIntroduction1, kIntroduction2, kIntroduction3, kIntroduction4, kIntroduction5}),
      make_topic('C', {kEntryAreas1, kEntryAreas2}),
      make_topic('D', {kMenus}),
      make_topic('E', {kScrolling}),
      make_topic('F', {kHelp}),
      make_topic('G', {kModify}),
      make_topic('H', {kAdd}),
      make_topic('I', {kPosition1, kPosition2}),
      make_topic('J', {kFind1, kFind2, kFind3}),
      make_topic('K', {kSwitch}),
      make_topic('L', {kExit}),
      make_topic('M', {kErrors}),
      make_topic('N', {kCommands1, kCommands2}),
  };
}

}  // namespace cb
