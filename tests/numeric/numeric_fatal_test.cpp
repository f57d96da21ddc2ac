/*
 * Checks the texts a NumericFatal carries. One thrown by numeric_fatal wraps its message in two
 * fixed console lines, while one built by single_line prints the message alone; the window text is
 * the message ending in a carriage return and newline either way.
 */
#include "numeric/numeric_fatal.h"

#include <gtest/gtest.h>

namespace {

TEST(NumericFatal, ThrowsTheToolkitMessageBetweenItsTwoConsoleLines) {
  try {
    numeric_fatal("allocation failure in dvector()");
    // Without this line the test would pass with no expectation run if nothing were thrown.
    FAIL() << "numeric_fatal returned";
  } catch (const NumericFatal& fatal) {
    EXPECT_EQ(fatal.message(), "allocation failure in dvector()");
    EXPECT_STREQ(fatal.what(), "allocation failure in dvector()");
    EXPECT_EQ(fatal.console_text(),
              "Numerical Recipes run-time error...\nallocation failure in dvector()\n"
              "...now exiting to system...\n");
    EXPECT_EQ(fatal.window_text(), "allocation failure in dvector()\r\n");
  }
}

TEST(NumericFatal, PrintsASingleLineDiagnosticAsItStands) {
  const NumericFatal fatal = NumericFatal::single_line("determinant not positive");
  EXPECT_EQ(fatal.console_text(), "determinant not positive\n");
  EXPECT_EQ(fatal.window_text(), "determinant not positive\r\n");
}

}  // namespace
