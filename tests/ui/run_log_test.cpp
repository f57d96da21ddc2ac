/*
 * Pins the exact characters of the run log: the header that opens a run, the line end given to a
 * message, and the conversion of line ends for the saved file.
 */
#include "ui/run_log.h"

#include <gtest/gtest.h>

TEST(RunLog, HeaderNamesTheTimeAndTheDataFileAndStandsApartFromAnEarlierRun) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  // Months count from 0 in std::tm, so 11 prints as 12.
  time.tm_mon = 11;
  time.tm_mday = 22;
  time.tm_hour = 7;
  time.tm_min = 5;
  time.tm_sec = 9;
  EXPECT_EQ(run_log_header(time, "/data/run1.txt", true),
            "=== Run of 2026-12-22 07:05:09, data file /data/run1.txt ===\r\n");
  EXPECT_EQ(run_log_header(time, "/data/run1.txt", false),
            "\r\n=== Run of 2026-12-22 07:05:09, data file /data/run1.txt ===\r\n");
}

TEST(RunLog, EveryMessageEndsItsLine) {
  // Only the last character decides: "only.\n " ends in a space and gains \r\n, while a lone \r
  // already counts as an end.
  const struct {
    const char* given;
    const char* kept;
  } cases[] = {
      {"Output model file is NULL", "Output model file is NULL\r\n"},
      {"Found 60 genes\r\n", "Found 60 genes\r\n"},
      {"non-negative mus only.\n ", "non-negative mus only.\n \r\n"},
      {"ends with a return\r", "ends with a return\r"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(log_message(c.given), c.kept);
  }
}

TEST(RunLog, SavedLogHasPlainLineEnds) {
  EXPECT_EQ(log_file_text("a\r\nb\rc\nd"), "a\nb\nc\nd");
  EXPECT_EQ(log_file_text("\r\n\r\n"), "\n\n");
}
