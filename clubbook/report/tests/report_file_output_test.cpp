// A report written into a file descriptor: every byte arrives in order in both modes, and the
// writes the file sees end on the 64 KiB boundaries of the file, whatever the sizes of the
// lines and wherever in the file the stream starts; short and interrupted writes lose nothing;
// a descriptor that cannot be written is reported with its reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "clubbook/report/report_file_output.h"

namespace cb {
namespace {

constexpr long kBlock = 64 * 1024;

class SinkFile {
 public:
  SinkFile() {
    char name[] = "/tmp/cb_sink_test_XXXXXX";
    fd_ = mkstemp(name);
    path_ = name;
  }
  ~SinkFile() {
    close(fd_);
    std::remove(path_.c_str());
  }
  int fd() const { return fd_; }
  long size() const {
    struct stat st {};
    fstat(fd_, &st);
    return static_cast<long>(st.st_size);
  }
  std::string bytes() const {
    std::string all(static_cast<std::size_t>(size()), '\0');
    EXPECT_EQ(pread(fd_, all.data(), all.size(), 0), static_cast<ssize_t>(all.size()));
    return all;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// The bytes of report lines: printable bytes, CR LF and form feeds.
std::string random_stream(std::mt19937& random, std::size_t total) {
  std::string s;
  const char kinds[] = {'a', 'Z', ' ', '\r', '\n', '\f', '7'};
  std::uniform_int_distribution<int> pick(0, sizeof kinds - 1);
  while (s.size() < total) s += kinds[pick(random)];
  return s;
}

// A line of the stream: one starting a new line (CR LF, then its bytes) or one written on at
// the print head (its bytes only), so the stream is known whatever the pieces hold.
void put(FileReportOutput& out, std::string& expected, const std::string& stream, std::size_t at,
         std::size_t n, bool new_line) {
  const char* piece = stream.data() + at;
  if (new_line) {
    out.next_line(piece, static_cast<int>(n));
    expected += "\r\n";
  } else {
    out.text(out.row(), out.column(), piece, static_cast<int>(n));
  }
  expected.append(piece, n);
}

constexpr int kWide = 1 << 20;  // wider than any piece: no piece wraps

TEST(FileReportOutputTest, WritesEndOnTheFilesBlockBoundariesAndKeepEveryByte) {
  std::mt19937 random(16);
  for (long start : {0L, 1L, 100L, kBlock - 1, kBlock, 3 * kBlock + 7}) {
    for (std::size_t longest : {1u, 130u, 5000u, 200000u}) {
      SinkFile file;
      std::string lead(static_cast<std::size_t>(start), '#');
      ASSERT_EQ(write(file.fd(), lead.data(), lead.size()), start);
      std::string stream = random_stream(random, 200000);
      FileReportOutput out(file.fd(), kWide, false);
      std::string expected;
      std::uniform_int_distribution<std::size_t> length(1, longest);
      for (std::size_t at = 0; at < stream.size();) {
        std::size_t n = std::min(length(random), stream.size() - at);
        put(out, expected, stream, at, n, random() % 2 == 0);
        EXPECT_EQ(out.stream_bytes(), static_cast<std::int64_t>(expected.size()));
        at += n;
        long written = file.size();
        if (written != start) {
          EXPECT_EQ(written % kBlock, 0) << "start " << start << ", pieces up to " << longest;
        }
        EXPECT_LT(static_cast<long>(start + expected.size()) - written,
                  kBlock + static_cast<long>(n) + 2);
      }
      out.end();
      ASSERT_TRUE(out.written());
      EXPECT_EQ(file.bytes(), lead + expected) << "start " << start << ", pieces up to " << longest;
    }
  }
}

TEST(FileReportOutputTest, Utf8TurnsCarriageReturnLineFeedIntoLineFeedAcrossWrites) {
  SinkFile file;
  FileReportOutput out(file.fd(), 121, true);
  // CP437 box lines, and a CR alone where the output takes its bytes in: the LF after it is
  // not known yet
  for (int line = 0; line < 20000; ++line) out.next_line("\xC4\xC4 line", 7);
  out.form_feed();
  out.text(0, 0, "\r", 1);
  out.end();
  ASSERT_TRUE(out.written());
  std::string expected;
  for (int line = 0; line < 20000; ++line) expected += "\n\u2500\u2500 line";
  expected += "\f\r";
  EXPECT_EQ(file.bytes(), expected);
  EXPECT_EQ(out.stream_bytes(), 20000 * 9 + 2);
}

TEST(FileReportOutputTest, ADescriptorThatCannotBeWrittenIsReportedWithItsReason) {
  struct Case {
    const char* name;
    int fd;
    int error;
  };
  int full = open("/dev/full", O_WRONLY);
  int read_only = open("/dev/null", O_RDONLY);
  ASSERT_GE(full, 0);
  ASSERT_GE(read_only, 0);
  const Case cases[] = {{"a full disk", full, ENOSPC},
                        {"a descriptor open for reading", read_only, EBADF}};
  for (const Case& c : cases) {
    for (int lines : {1, 20000}) {  // the failure at the end, or while the report goes on
      FileReportOutput out(c.fd, 121, false);
      for (int line = 0; line < lines; ++line) out.next_line("a line", 6);
      EXPECT_EQ(out.written(), lines == 1) << c.name;
      errno = 0;
      out.end();
      EXPECT_FALSE(out.written()) << c.name;
      EXPECT_EQ(out.error(), c.error) << c.name << ", " << lines << " lines";
    }
  }
  close(full);
  close(read_only);
}

std::atomic<int> interruptions{0};

// A reader that takes a pipe's bytes a little at a time while the writer is signalled again
// and again: its writes to the full pipe are cut short or interrupted before any byte.
TEST(FileReportOutputTest, ShortAndInterruptedWritesLoseNothing) {
  struct sigaction action {};
  action.sa_handler = [](int) { interruptions.fetch_add(1); };
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: write returns early
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096);
  std::string expected;
  for (int line = 0; line < 30000; ++line) {
    expected +=
        "\r\n" + std::to_string(line) + std::string(static_cast<std::size_t>(line % 90), '=');
  }
  std::atomic<bool> written{false};
  std::thread writer([&] {
    FileReportOutput out(pipe_ends[1], 121, false);
    for (int line = 0; line < 30000; ++line) {
      std::string text =
          std::to_string(line) + std::string(static_cast<std::size_t>(line % 90), '=');
      out.next_line(text.data(), static_cast<int>(text.size()));
    }
    out.end();
    written = out.written();
    close(pipe_ends[1]);
  });
  std::string got;
  char piece[1000];
  for (ssize_t n; (n = read(pipe_ends[0], piece, sizeof piece)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0);
    got.append(piece, static_cast<std::size_t>(n));
    pthread_kill(writer.native_handle(), SIGUSR1);
  }
  writer.join();
  close(pipe_ends[0]);
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_TRUE(written);
  EXPECT_GT(interruptions.load(), 0);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace cb
