#include <cstdio>
#include <exception>

#include "cli/cli_app.h"
#include "run/console_reporter.h"
#include "run/unexpected_failure.h"

int main(int argc, char** argv) {
  // A failure outside any run (no memory while simulating, for one) still ends with a message
  // and status 1 rather than an abort.
  try {
    return run_cli(argc, argv);
  } catch (...) {
    std::fputs(console_log_text(unexpected_failure_message(std::current_exception())).c_str(),
               stderr);
    return 1;
  }
}
