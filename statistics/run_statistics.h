#pragma once

#include <string>

#include "significance/significance_results.h"
#include "statistics/p_value_method.h"

class StatusReporter;

inline constexpr double kReportedFdr = 0.05;
// "%d genes at adj.P.Val <= 0.05 (p-values: %s)\r\n": the last line of a run's log.
inline constexpr const char* kSignificantCountFormat =
    "%d genes at adj.P.Val <= 0.05 (p-values: %s)\r\n";

struct StatisticsRequest {
  PValueMethod method = kDefaultPValueMethod;
  bool write_table = true;
  std::string table_file;
};

// The statistics that follow a completed DUK run: p-values by the requested method,
// Benjamini-Hochberg adjusted p-values, the results table (when asked for, written whole or not
// at all: a failure is reported with report_failure and leaves an earlier table in place), and
// the log line with the number of genes at adj.P.Val <= 0.05 and the method used.
void run_statistics(StatusReporter& reporter, const SignificanceResults& results,
                    const StatisticsRequest& request);
