// The command line's report sink on a real file: every byte arrives in order in both modes, and
// the writes the file sees end on the 64 KiB boundaries of the file, whatever the sizes of the
// pieces, whether they are taken or written into the room the sink lends, and wherever in the
// file the stream starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "clubbook/report/report_stream_sink.h"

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

// Pieces of report lines: printable bytes, CR LF and form feeds, of random lengths up to
// longest.
std::string random_stream(std::mt19937& random, std::size_t total) {
  std::string s;
  const char kinds[] = {'a', 'Z', ' ', '\r', '\n', '\f', '7'};
  std::uniform_int_distribution<int> pick(0, sizeof kinds - 1);
  while (s.size() < total) s += kinds[pick(random)];
  return s;
}

TEST(ReportStreamSinkTest, WritesEndOnTheFilesBlockBoundariesAndKeepEveryByte) {
  std::mt19937 random(16);
  for (long start : {0L, 1L, 100L, kBlock - 1, kBlock, 3 * kBlock + 7}) {
    for (std::size_t longest : {1u, 130u, 5000u, 200000u}) {
      SinkFile file;
      std::string lead(static_cast<std::size_t>(start), '#');
      ASSERT_EQ(write(file.fd(), lead.data(), lead.size()), start);
      std::string stream = random_stream(random, 200000);
      ReportStreamSink sink(file.fd(), false);
      std::uniform_int_distribution<std::size_t> length(1, longest);
      for (std::size_t at = 0; at < stream.size();) {
        std::size_t n = std::min(length(random), stream.size() - at);
        // a piece taken, or written into the room the sink lends (only part of the room used)
        if (random() % 2 == 0) {
          ASSERT_EQ(sink.take(stream.data() + at, n), static_cast<long>(n));
        } else {
          char* room = sink.room(n + random() % 3);
          ASSERT_NE(room, nullptr);
          std::memcpy(room, stream.data() + at, n);
          ASSERT_EQ(sink.took(n), static_cast<long>(n));
        }
        EXPECT_EQ(sink.taken(), static_cast<std::int64_t>(at + n));
        at += n;
        long written = file.size();
        if (written != start) {
          EXPECT_EQ(written % kBlock, 0) << "start " << start << ", pieces up to " << longest;
        }
        EXPECT_LT(static_cast<long>(start + at) - written, kBlock + static_cast<long>(n));
      }
      ASSERT_TRUE(sink.finish());
      EXPECT_EQ(file.bytes(), lead + stream) << "start " << start << ", pieces up to " << longest;
    }
  }
}

TEST(ReportStreamSinkTest, Utf8TurnsCarriageReturnLineFeedIntoLineFeedAcrossWrites) {
  SinkFile file;
  std::string stream;
  for (int line = 0; line < 20000; ++line) stream += "\xC4\xC4 line\r\n";  // CP437 box lines
  stream += "\f\r";
  ReportStreamSink sink(file.fd(), true);
  EXPECT_EQ(sink.room(7), nullptr);  // each byte is converted: nothing to write in place
  for (std::size_t at = 0; at < stream.size(); at += 7) {
    std::size_t n = std::min<std::size_t>(7, stream.size() - at);
    ASSERT_EQ(sink.take(stream.data() + at, n), static_cast<long>(n));
  }
  ASSERT_TRUE(sink.finish());
  std::string expected;
  for (int line = 0; line < 20000; ++line) expected += "\u2500\u2500 line\n";
  expected += "\f\r";
  EXPECT_EQ(file.bytes(), expected);
}

TEST(ReportStreamSinkTest, AFailedWriteIsReported) {
  int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  ReportStreamSink sink(fd, false);
  std::string piece(kBlock + 10, 'x');
  EXPECT_EQ(sink.take(piece.data(), piece.size()), -1);
  EXPECT_FALSE(sink.finish());
  ReportStreamSink lending(fd, false);
  std::memcpy(lending.room(piece.size()), piece.data(), piece.size());
  EXPECT_EQ(lending.took(piece.size()), -1);
  EXPECT_FALSE(lending.finish());
  close(fd);
}

}  // namespace
}  // namespace cb
