/*
 * Checks windows whose output goes to a handle as a byte stream instead of to the screen. A move
 * becomes line breaks and blanks, and a form feed first when the target lies behind the print
 * head. The later fixtures send the same text by different routes, from the same head position,
 * and compare the bytes, the number of writes and the final position. A redirected handle passes
 * its bytes to a LendingReceiver, which may also lend its own buffer to be filled directly.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "clubbook/platform/platform.h"
#include "clubbook/ui/tests/ui_test_support.h"
#include "clubbook/ui/window.h"
#include "clubbook/ui/window_handle_output.h"

namespace cb::test {
namespace {

class HandleOutputTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    windows_init(5, 0, 0);
  }
  // A report window of the given width bound to standard output (captured by the backend).
  void report_window(int width) {
    // Corners are inclusive, so a width of 80 ends at column 79. The handle is then bound to the
    // window just defined.
    window_define(0, 0, 24, width - 1);
    window_output_handle(kHandleStdout);
  }
  const std::string& stream() { return backend().stdout_bytes; }
};

TEST_F(HandleOutputTest, PositioningSendsLineBreaksBlanksAndAFormFeedOnABackwardMove) {
  report_window(80);
  window_write_string(3, 10, "abc");
  EXPECT_EQ(stream(), "\r\n\r\n\r\n" + std::string(10, ' ') + "abc");
  EXPECT_EQ(window_row(), 3);
  EXPECT_EQ(window_column(), 13);
  // The head is at (3, 13) and cannot go back, so the form feed takes it to (0, 0) and one line
  // break brings it to row 1.
  window_write_string(1, 0, "x");
  EXPECT_EQ(stream(), "\r\n\r\n\r\n" + std::string(10, ' ') + "abc\f\r\nx");
  window_write_string(1, 1, "y");  // right after the x: nothing to move
  EXPECT_EQ(stream().substr(stream().size() - 2), "xy");
}

TEST_F(HandleOutputTest, RepeatingACharacterNoTimesSendsNothing) {
  report_window(80);
  for (int count : {0, -4}) {
    // The move is dropped together with the characters: the position stays at (0, 0) although (3,
    // 10) was asked for.
    window_repeat_char(3, 10, '-', count);
    EXPECT_EQ(stream(), "") << count;
    EXPECT_EQ(window_row(), 0);
    EXPECT_EQ(window_column(), 0);
  }
}

TEST_F(HandleOutputTest, BlanksGoOutInPiecesOfAtMost80) {
  report_window(250);
  // 200 blanks go out as 80 + 80 + 40, and the text follows as a fourth write.
  window_write_string(0, 200, "x");
  EXPECT_EQ(stream(), std::string(200, ' ') + "x");
  EXPECT_EQ(backend().chunks, (std::vector<std::string>{std::string(80, ' '), std::string(80, ' '),
                                                        std::string(40, ' '), "x"}));
}

// A move and a text sent together are the bytes of the move and then the text, with the print
// head left where the move leaves it; a short move and text go to the handle in one write.
struct MoveCase {
  const char* name;
  int head_row, head_col;  // where the print head stands
  int row, col;            // where the text goes
  int length;              // of the text
  // Checked only when true; false makes no claim about the number of writes.
  bool one_write;
};

// A receiver of a redirected handle that lends room in its buffer, counting the hand-overs
// (bytes it takes and rooms it lends alike); the room it lends is dirty, as a reused buffer is.
class LendingReceiver final : public ByteLender {
 public:
  long take(const void* bytes, std::size_t count) {
    held.append(static_cast<const char*>(bytes), count);
    ++writes;
    return static_cast<long>(count);
  }
  char* room(std::size_t count) override {
    // Lends 16 bytes more than asked, all filled with '?', so that a byte the writer counts but
    // does not fill shows up in held.
    lent_.assign(count + 16, '?');
    return lent_.data();
  }
  // The bytes are already in lent_, so this must follow a call of room; only the count tells how
  // many of them belong to the output.
  long took(std::size_t count) override {
    held.append(lent_.data(), count);
    ++writes;
    return static_cast<long>(count);
  }
  std::string held;
  std::size_t writes = 0;

 private:
  std::string lent_;
};

class HandleOutputMoveTest : public HandleOutputTest {
 protected:
  // kApart makes the move and the text two calls and serves as the reference. The other two make
  // one combined call, the last of them with a receiver that lends its buffer.
  enum class Way { kApart, kTogether, kIntoLentRoom };
  struct Sent {
    std::string bytes;
    std::size_t writes;
    int row, col;
  };
  void SetUp() override {
    HandleOutputTest::SetUp();
    report_window(250);
  }
  void TearDown() override {
    // Takes off a redirection that a test left early may still have in place, before the base
    // fixture is torn down.
    handle_redirect(kHandleStdout, nullptr);
    HandleOutputTest::TearDown();
  }
  Sent send(const MoveCase& c, Way way) {
    Window& w = *window_current_record();
    // Placing the head by hand sends no bytes, so what is recorded afterwards comes from this case
    // alone.
    w.write_row = c.head_row;
    w.write_col = c.head_col;
    backend().chunks.clear();
    backend().stdout_bytes.clear();
    LendingReceiver receiver;
    if (way == Way::kIntoLentRoom) {
      handle_redirect(
          kHandleStdout, [&](const void* b, std::size_t n) { return receiver.take(b, n); },
          &receiver);
    }
    std::string text(static_cast<std::size_t>(c.length), 'x');
    // A running alphabet, so that lost, doubled or shifted bytes change the result, which a row of
    // equal letters could hide.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    if (way == Way::kApart) {
      handle_output_move(w, c.row, c.col);
      handle_output_bytes(w, text.data(), c.length);
    } else {
      handle_output_text(w, c.row, c.col, text.data(), c.length);
    }
    if (way != Way::kIntoLentRoom) {
      return {stream(), backend().chunks.size(), w.write_row, w.write_col};
    }
    // The redirection refers to the local receiver, so it has to go before this function returns.
    handle_redirect(kHandleStdout, nullptr);
    EXPECT_EQ(stream(), "") << "nothing passes the receiver";
    return {receiver.held, receiver.writes, w.write_row, w.write_col};
  }
  void expect_same(const MoveCase& c) {
    // Only bytes and position are compared with this run; its own number of writes does not
    // matter.
    Sent apart = send(c, Way::kApart);
    for (Way way : {Way::kTogether, Way::kIntoLentRoom}) {
      Sent together = send(c, way);
      EXPECT_EQ(together.bytes, apart.bytes) << c.name;
      EXPECT_EQ(together.row, apart.row) << c.name;
      EXPECT_EQ(together.col, apart.col) << c.name;
      if (c.one_write) {
        EXPECT_EQ(together.writes, 1u) << c.name;
      }
    }
  }
};

TEST_F(HandleOutputMoveTest, AMoveAndATextAreTheMoveThenTheTextAndAShortPairIsOneWrite) {
  // Some cases sit on either side of a limit: 80 blanks still go out with the text in one write,
  // 81 do not. For the earlier column, from (3, 10) to (3, 5), the stream is a form feed, three
  // line breaks, five blanks and the text.
  const std::vector<MoveCase> cases = {
      {"a report line on the next line", 3, 117, 4, 0, 117, true},
      {"after blanks on the next line", 3, 40, 4, 10, 60, true},
      {"further on the same line", 3, 10, 3, 30, 20, true},
      {"where the head stands", 3, 10, 3, 10, 5, true},
      {"an earlier column: form feed", 3, 10, 3, 5, 5, true},
      {"an earlier row: form feed, rows, blanks", 6, 10, 2, 4, 30, true},
      {"several rows down", 0, 0, 30, 7, 10, true},
      {"80 blanks", 3, 0, 3, 80, 5, true},
      {"81 blanks go in pieces", 3, 0, 3, 81, 5, false},
      {"more line breaks than the room", 0, 0, 300, 0, 10, false},
      {"a text longer than the room", 0, 0, 1, 0, 600, false},
      {"no text: only the move", 2, 3, 4, 5, 0, true},
  };
  for (const MoveCase& c : cases) expect_same(c);
}

TEST_F(HandleOutputMoveTest, RandomMovesAndTextsAreTheMoveThenTheText) {
  // The fixed seed gives the same 3000 cases on each run, so a failure can be repeated; the trace
  // names the positions and length.
  std::mt19937 random(16);
  for (int n = 0; n < 3000; ++n) {
    MoveCase c{"random",
               static_cast<int>(random() % 8),
               static_cast<int>(random() % 130),
               static_cast<int>(random() % 8),
               static_cast<int>(random() % 130),
               static_cast<int>(random() % 520),
               false};
    SCOPED_TRACE(::testing::Message() << c.head_row << "," << c.head_col << " -> " << c.row << ","
                                      << c.col << " +" << c.length);
    expect_same(c);
  }
}

TEST_F(HandleOutputTest, AWrappingWriteBreaksTheLineButAWriteEndingAtTheEdgeDoesNot) {
  report_window(20);
  // From column 15 of 20 five characters fit; the other five follow a line break and end at column
  // 5.
  window_write_string(0, 15, "0123456789");
  EXPECT_EQ(stream(), std::string(15, ' ') + "01234\r\n56789");
  EXPECT_EQ(window_row(), 1);
  EXPECT_EQ(window_column(), 5);
  // Fifteen characters from column 5 end exactly at the edge. The position becomes (2, 0), but no
  // line break is sent, so "next" follows the last '=' directly in the stream.
  window_write_string(1, 5, std::string(15, '=').c_str());
  EXPECT_EQ(window_row(), 2);
  EXPECT_EQ(window_column(), 0);
  window_write_string(2, 0, "next");
  EXPECT_EQ(stream(), std::string(15, ' ') + "01234\r\n56789" + std::string(15, '=') + "next");
}

TEST_F(HandleOutputTest, RowsBeyondTheWindowHeightAreNotWrappedInHandleMode) {
  window_define(0, 0, 1, 79);  // two rows high
  window_output_handle(kHandleStdout);
  // The window has rows 0 and 1 only, yet row 4 is reached by four line breaks.
  window_write_string(4, 0, "z");
  EXPECT_EQ(stream(), "\r\n\r\n\r\n\r\nz");
  EXPECT_EQ(window_row(), 4);
}

TEST_F(HandleOutputTest, FormFeedAndRepeatedCharactersAndNumbersGoToTheStream) {
  report_window(80);
  // After two blanks 78 dashes fill the line, and the remaining 130 - 78 = 52 go on the next.
  window_repeat_char(0, 2, '-', 130);
  window_form_feed();
  EXPECT_EQ(window_row(), 0);
  EXPECT_EQ(window_column(), 0);
  window_write_long(0, 0, 42, 5);
  std::string expected = "  " + std::string(78, '-') + "\r\n" + std::string(52, '-') + "\f   42";
  EXPECT_EQ(stream(), expected);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row(r), "");  // nothing reached the screen
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// A line written straight into the lent room sends the bytes, and leaves the write position,
// that the general write of the same text at the start of the next row does; any other
// window or text is declined with nothing sent.
class NextLineTest : public HandleOutputTest {
 protected:
  struct Sent {
    bool taken;
    std::string bytes;
    std::size_t writes;
    int row, col;
  };
  // Sends one line from a given head position, through window_write_next_line or through the
  // general write to column 0 of the following row. Both routes use the same receiver, so bytes
  // and writes can be compared.
  Sent send(int width, int head_row, int head_col, int length, bool lend, bool next_line) {
    windows_init(5, 0, 0);
    report_window(width);
    Window& w = *window_current_record();
    w.write_row = head_row;
    w.write_col = head_col;
    backend().stdout_bytes.clear();
    LendingReceiver receiver;
    // Without lend the receiver still takes bytes but offers no room, which is one of the reasons
    // to decline.
    handle_redirect(
        kHandleStdout, [&](const void* b, std::size_t n) { return receiver.take(b, n); },
        lend ? &receiver : nullptr);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), 'x');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    // Stays true for the general write, which reports no refusal.
    bool taken = true;
    if (next_line) {
      taken = window_write_next_line(w, text.data(), length);
    } else {
      window_write_text_in(w, w.write_row + 1, 0, text.data(), length);
    }
    handle_redirect(kHandleStdout, nullptr);
    return {taken, receiver.held, receiver.writes, w.write_row, w.write_col};
  }
};

TEST_F(NextLineTest, IsTheGeneralWriteOnTheNextRowOrNothing) {
  struct Case {
    const char* name;
    int width, head_row, head_col, length;
    bool lend, taken;
  };
  // The width is inclusive: 80 characters in 80 columns are taken, 81 are declined. A head at row
  // -1 makes the next row 0 and is accepted, while one at -3 would lead to row -2 and is refused.
  const std::vector<Case> cases = {
      {"a report line", 132, 3, 117, 120, true, true},
      {"from the top of the page", 132, 0, 0, 5, true, true},
      {"before the first row", 132, -1, 0, 5, true, true},
      {"one character", 80, 7, 80, 1, true, true},
      {"ending at the edge", 80, 3, 10, 80, true, true},
      {"one past the edge", 80, 3, 10, 81, true, false},
      {"much wider than the window", 40, 3, 10, 200, true, false},
      {"no text", 80, 3, 10, 0, true, false},
      {"a receiver that lends no room", 80, 3, 10, 20, false, false},
      {"a head above the page", 80, -3, 0, 20, true, false},
  };
  for (const Case& c : cases) {
    Sent general = send(c.width, c.head_row, c.head_col, c.length, c.lend, false);
    Sent line = send(c.width, c.head_row, c.head_col, c.length, c.lend, true);
    EXPECT_EQ(line.taken, c.taken) << c.name;
    // A refusal must leave the head where it was, so that the caller can still make the general
    // write from there.
    if (!line.taken) {
      EXPECT_EQ(line.bytes, "") << c.name;
      EXPECT_EQ(line.row, c.head_row) << c.name;
      EXPECT_EQ(line.col, c.head_col) << c.name;
      continue;
    }
    EXPECT_EQ(line.bytes, general.bytes) << c.name;
    EXPECT_EQ(line.writes, 1u) << c.name;
    EXPECT_EQ(line.row, general.row) << c.name;
    EXPECT_EQ(line.col, general.col) << c.name;
  }
}

TEST_F(NextLineTest, AScreenWindowIsLeftToTheGeneralWrite) {
  // This window is not bound to a handle. The receiver lends room on standard output all the same,
  // so the refusal is due to the window and not to a lack of room.
  window_define(0, 0, 24, 79);
  Window& w = *window_current_record();
  LendingReceiver receiver;
  handle_redirect(
      kHandleStdout, [&](const void* b, std::size_t n) { return receiver.take(b, n); }, &receiver);
  EXPECT_FALSE(window_write_next_line(w, "abc", 3));
  handle_redirect(kHandleStdout, nullptr);
  EXPECT_EQ(receiver.held, "");
  EXPECT_EQ(row(1), "");
}

}  // namespace
}  // namespace cb::test
