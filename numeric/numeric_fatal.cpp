/*
 * Two factories pair the bare message with its console text; numeric_fatal throws the toolkit
 * form.
 */
#include "numeric/numeric_fatal.h"

NumericFatal NumericFatal::toolkit(const std::string& message) {
  return NumericFatal(message, "Numerical Recipes run-time error...\n" + message +
                                   "\n...now exiting to system...\n");
}

NumericFatal NumericFatal::single_line(const std::string& message) {
  // Only the console copy gains a newline; what() returns the message unchanged.
  return NumericFatal(message, message + "\n");
}

void numeric_fatal(const std::string& message) { throw NumericFatal::toolkit(message); }
