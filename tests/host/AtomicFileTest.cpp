/*
 * Checks that output written through a temporary file replaces the target on Commit and not
 * before, and that dropping the object without a commit leaves nothing. The fixture gives the
 * tests a private folder, so counting its entries reveals leftover temporary files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/AtomicFile.h"
#include "host/HostError.h"

namespace {

class AtomicFile : public testing::Test {
 protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() / ("trivane-atomic-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    Target = (Folder / "out.bin").string();
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  size_t Entries() const {
    return size_t(std::distance(std::filesystem::directory_iterator(Folder), std::filesystem::directory_iterator()));
  }
  std::filesystem::path Folder;
  std::string Target;
};

}  // namespace

TEST_F(AtomicFile, AppearsOnlyWhenCommitted) {
  // The expected mode depends on the process mask, so it is fixed here: 0666 without 022 gives
  // 0644.
  mode_t Mask = umask(022);
  {
    std::ofstream(Target) << "old";
    TAtomicFile File(Target);
    ASSERT_EQ(write(File.Descriptor(), "new", 3), 3);
    EXPECT_EQ(Entries(), 2u);  // the target and the temporary file beside it
    std::ifstream Before(Target);
    std::string Text;
    Before >> Text;
    EXPECT_EQ(Text, "old");
    // The old text was still readable up to here, although the new bytes were already written.
    File.Commit();
  }
  EXPECT_EQ(Entries(), 1u);
  std::ifstream After(Target);
  std::string Text;
  After >> Text;
  EXPECT_EQ(Text, "new");
  struct stat Info;
  ASSERT_EQ(stat(Target.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 0777, 0644u) << "permissions of a normally created file";
  umask(Mask);
}

TEST_F(AtomicFile, AnUncommittedFileLeavesNothing) {
  {
    TAtomicFile File(Target);
    ASSERT_EQ(write(File.Descriptor(), "half", 4), 4);
  }
  EXPECT_EQ(Entries(), 0u);
  // An unusable folder is reported by the constructor, before any data is written.
  EXPECT_THROW(TAtomicFile("/nonexistent/folder/out.wav"), EHostError);
}
