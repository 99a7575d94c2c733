// Where a report writes: text placed by line and column, as a window in output-handle mode
// places it on its handle's stream (see HandleStream), and the few steps of the report frame
// that depend on the device. The program's screens give one on the report window (the screen
// or the printer); the command line one on a file descriptor.
#pragma once

namespace cb {

inline constexpr const char* kReportPrompt = "Press a key to continue";

class ReportOutput {
 public:
  virtual ~ReportOutput() = default;

  // The print head: the line and the column where the last write ended.
  virtual int row() const = 0;
  virtual int column() const = 0;
  // The columns of a line; text passing them goes on at column 0 of the next line.
  virtual int width() const = 0;

  // The text at (row, col), the head brought there first (see HandleStream::text).
  virtual void text(int row, int col, const char* text, int length) = 0;
  // text(row() + 1, 0, text, length), for a line that fits the width: the game lines.
  virtual void next_line(const char* text, int length) = 0;
  // One form feed; the head is then at row 0, column 0.
  virtual void form_feed() = 0;
  // After the prompt line: waits for a key where there is a keyboard.
  virtual void prompt_wait() = 0;
  // The paper-change prompt before a form feed on the printer, where there is a screen.
  virtual void paper_pause() = 0;
  // The report has ended: what is held goes to its device.
  virtual void end() = 0;
};

}  // namespace cb
