#include "run/atomic_output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_files.h"

namespace {

int entries_in(const std::filesystem::path& folder) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(AtomicOutputFile, ReplacesTheDestinationOnlyOnCommit) {
  TempDir dir;
  const std::string path = dir.file("out.sig");
  write_file(path, "old\n");
  AtomicOutputFile file;
  ASSERT_TRUE(file.open(path));
  std::fputs("new\n", file.stream());
  std::fflush(file.stream());
  EXPECT_EQ(read_file(path), "old\n") << "the destination changes only when complete";
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(read_file(path), "new\n");
  EXPECT_EQ(entries_in(dir.path()), 1);
}

TEST(AtomicOutputFile, AbandonedFileLeavesTheOldContentAndNoTemporary) {
  TempDir dir;
  const std::string path = dir.file("out.mod");
  write_file(path, "old\n");
  {
    AtomicOutputFile file;
    ASSERT_TRUE(file.open(path));
    std::fputs("half a model", file.stream());
  }  // destroyed without commit, as when a run fails or is aborted
  EXPECT_EQ(read_file(path), "old\n");
  EXPECT_EQ(entries_in(dir.path()), 1);
}

TEST(AtomicOutputFile, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  const std::string path = dir.file("out.sig");
  write_file(path, "old\n");
  ::chmod(path.c_str(), 0640);
  AtomicOutputFile file;
  ASSERT_TRUE(file.open(path));
  ASSERT_TRUE(file.commit());
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(AtomicOutputFile, WritesThroughASymbolicLinkToItsTarget) {
  TempDir dir;
  const std::string target = dir.file("real.sig");
  const std::string link = dir.file("link.sig");
  write_file(target, "old\n");
  std::filesystem::create_symlink(target, link);
  AtomicOutputFile file;
  ASSERT_TRUE(file.open(link));
  std::fputs("new\n", file.stream());
  ASSERT_TRUE(file.commit());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(target), "new\n");
}

TEST(AtomicOutputFile, FailsToOpenWhereTheDestinationCannotBeWritten) {
  TempDir dir;
  AtomicOutputFile file;
  EXPECT_FALSE(file.open(""));
  EXPECT_FALSE(file.open(dir.path().string()));  // a folder
  EXPECT_FALSE(file.open(dir.file("missing/out.sig")));
  EXPECT_EQ(entries_in(dir.path()), 0);
}

}  // namespace
