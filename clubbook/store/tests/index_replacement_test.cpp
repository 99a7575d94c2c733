// A reindex puts a new file in the index's place: the file keeps the old one's name, link,
// permission bits, owner and lock, and what lies at the name of the new file beforehand (a file
// left by a stopped program, a link placed there) is neither followed nor kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "clubbook/store/file.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

class IndexReplacement : public ::testing::Test {
 protected:
  void SetUp() override {
    create_chess_tables(dir_);
    start_store();
  }

  // CHESS2 with three games and CH2 open on it, rebuilt; the reindex's result.
  int reindex_club(const std::string& index_name = "CH2") {
    EXPECT_GE(table_open(dir_.file("CHESS2")), 0);
    ch2_ = index_open(dir_.file(index_name));
    EXPECT_GE(ch2_, 0);
    for (const char* player : {"4", "2", "6"}) {
      fill_record({{"PLAYER", player}});
      EXPECT_EQ(append_record(), 0);
    }
    int result = reindex(ch2_);
    EXPECT_EQ(store_check_index(ch2_), std::vector<std::string>());
    EXPECT_TRUE(errors_.errors().empty());
    return result;
  }

  static struct stat status(const std::string& path) {
    struct stat info = {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
  }

  ScratchDir dir_;
  ErrorRecorder errors_;
  int ch2_ = -1;
};

TEST_F(IndexReplacement, KeepsThePermissionBitsAndTheOwner) {
  const std::string path = dir_.file("CH2.NDX");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  const ino_t old_inode = status(path).st_ino;
  ASSERT_EQ(reindex_club(), 0);
  struct stat now = status(path);
  EXPECT_NE(now.st_ino, old_inode) << "a new file took the name";
  EXPECT_EQ(now.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(now.st_uid, 65534u);
    EXPECT_EQ(now.st_gid, 65534u);
  }
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST_F(IndexReplacement, ALinkStaysALinkAndTheFileItLeadsToIsRebuilt) {
  std::filesystem::create_directory(dir_.file("real"));
  std::filesystem::rename(dir_.file("CH2.NDX"), dir_.file("real/CH2.NDX"));
  std::filesystem::create_symlink("real/CH2.NDX", dir_.file("LINKED.NDX"));
  ASSERT_EQ(reindex_club("LINKED"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.file("LINKED.NDX")));
  EXPECT_EQ(std::filesystem::read_symlink(dir_.file("LINKED.NDX")), "real/CH2.NDX");
  EXPECT_EQ(std::filesystem::file_size(dir_.file("real/CH2.NDX")), 1024u) << "three keys";
}

TEST_F(IndexReplacement, WhatLiesAtTheNewFilesNameIsNotFollowed) {
  const std::string victim = dir_.file("VICTIM");
  write_file(victim, "not to be written");
  std::filesystem::create_symlink(victim, dir_.file("CH2.NDX.new"));
  ASSERT_EQ(reindex_club(), 0);
  EXPECT_EQ(read_file(victim), "not to be written");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("CH2.NDX.new")));
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.file("CH2.NDX.new")));
}

// Another program that opens the index by its name, before or after the rebuild, finds it
// locked: the new file was locked before it took the name.
TEST_F(IndexReplacement, TheNewFileIsLockedAgainstOtherPrograms) {
  std::unique_ptr<File> before = File::open(dir_.file("CH2.NDX"));
  ASSERT_TRUE(before);
  ASSERT_EQ(reindex_club(), 0);
  std::unique_ptr<File> after = File::open(dir_.file("CH2.NDX"));
  ASSERT_TRUE(after);
  EXPECT_NE(after->inode(), before->inode());
  EXPECT_FALSE(after->lock_whole(false));
  ASSERT_EQ(close_all(), 0);
  EXPECT_TRUE(after->lock_whole(false)) << "the lock goes with the close";
}

}  // namespace
}  // namespace cb::test
