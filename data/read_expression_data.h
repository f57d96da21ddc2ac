#pragma once

#include <cstdio>

#include "data/expression_data.h"

class StatusReporter;

// Failure texts of the reader, reported through report_failure.
inline constexpr const char* kNoX0ColumnMessage = "Error: No X0 column in data file\r\n";
inline constexpr const char* kNoY0ColumnMessage = "Error: No Y0 column in data file\r\n";

// Reads the expression data file behind `stream` (open for reading, left open; rewound before
// every pass) into `data`. Header failures go to reporter.report_failure and leave `data`
// untouched; on success `data` is replaced whole and "Found G genes\r\n" goes to set_status and
// append_verbose. A "#dye-of-X:" line directly after the header fills `dye_of_x`; one that names
// anything but Cy3/Cy5, or not one dye per pair, is a failure. An unexpected "-" place holder in a line read through an "N" column is noted on
// `diagnostics` (standard output by default) and read as 0.
void read_expression_data(StatusReporter& reporter, std::FILE* stream, ExpressionData& data,
                          std::FILE* diagnostics = stdout);
