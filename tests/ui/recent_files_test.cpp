/*
 * Feeds paths in one by one: the repeated "b" moves ahead of "c", "f" pushes out "a", and ""
 * changes nothing.
 */
#include "ui/recent_files.h"

#include <gtest/gtest.h>

TEST(RecentFiles, NewestFirstWithoutRepeatsAndAtMostFive) {
  std::vector<std::string> recent;
  for (const char* path : {"a", "b", "c", "b", "d", "e", "f", ""}) {
    recent = with_recent_file(recent, path);
  }
  EXPECT_EQ(recent, (std::vector<std::string>{"f", "e", "d", "b", "c"}));
}
