#include "estimator/run_estimation.h"

#include "run/status_reporter.h"

// Placeholder until the estimation driver lands.
void run_estimation(StatusReporter& reporter, const EstimationRequest&, EstimatorMemory&) {
  reporter.report_failure("ORLO is not built yet\r\n");
}
