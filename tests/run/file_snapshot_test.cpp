/*
 * Checks that open_snapshot takes in the whole file at opening: the stream keeps those bytes,
 * carriage returns included, after the path is overwritten, and it can be read repeatedly, rewound
 * and given a pushed-back character.
 */
#include "run/file_snapshot.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_files.h"

TEST(FileSnapshot, KeepsTheContentReadAtOpeningWhenTheFileChanges) {
  TempDir dir;
  const std::string path = dir.file("data.txt");
  write_file(path, "line one\r\nline two\n");
  FilePtr snapshot = open_snapshot(path);
  ASSERT_TRUE(snapshot);
  write_file(path, "something else entirely\n");
  EXPECT_EQ(read_stream(snapshot.get()), "line one\r\nline two\n");
  // Reading again from the start, as the reader's passes and the output writer do.
  EXPECT_EQ(read_stream(snapshot.get()), "line one\r\nline two\n");
  std::rewind(snapshot.get());
  EXPECT_EQ(std::getc(snapshot.get()), 'l');
  EXPECT_EQ(std::ungetc('L', snapshot.get()), 'L');
  EXPECT_EQ(std::getc(snapshot.get()), 'L');

  // A path that gives no readable file yields an empty FilePtr, not an exception.
  EXPECT_FALSE(open_snapshot(dir.file("missing.txt")));
  EXPECT_FALSE(open_snapshot(dir.path().string())) << "a folder is no data file";
}
