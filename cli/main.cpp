#include <cstdio>
#include <exception>

#include "cli/cli_app.h"
#include "run/console_reporter.h"
#include "run/unexpected_failure.h"

// One source, two programs: orlo-duk, which links no drawing library, and orlo-duk-plot
// (ORLO_DUK_DRAWS_PLOTS), the same command line with the plots, to which orlo-duk's plot
// command hands over.
#ifdef ORLO_DUK_DRAWS_PLOTS
#include "cli/plot_drawing.h"
#else
#include "cli/plot_helper.h"
#endif

int main(int argc, char** argv) {
#ifdef ORLO_DUK_DRAWS_PLOTS
  const PlotRunner plot = run_plot;
#else
  const PlotRunner plot = [argv](const PlotCommandOptions&) { return hand_plot_to_helper(argv); };
#endif
  // A failure outside any run (no memory while simulating, for one) still ends with a message
  // and status 1 rather than an abort.
  try {
    return run_cli(argc, argv, plot);
  } catch (...) {
    std::fputs(console_log_text(unexpected_failure_message(std::current_exception())).c_str(),
               stderr);
    return 1;
  }
}
