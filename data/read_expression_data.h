#pragma once

#include <cstdio>
#include <string>

#include "data/expression_data.h"

class StatusReporter;

// X0..X99: a family ends after its hundredth member even if the header names more.
inline constexpr int kMaxPairCount = 100;

// Failure texts of the reader, reported through report_failure.
inline constexpr const char* kNoX0ColumnMessage = "Error: No X0 column in data file\r\n";
inline constexpr const char* kNoY0ColumnMessage = "Error: No Y0 column in data file\r\n";

// The log line of a read that met `count` NA, NaN, #N/A or empty intensity fields.
std::string missing_values_note(int count);

// Reads the expression data file behind `stream` (open for reading, left open; rewound before
// every pass) into `data`. `file_name` names the file in messages.
//
// - Success replaces `data` whole and sends "Found G genes\r\n" to set_status and
//   append_verbose; any failure goes to report_failure and leaves `data` as it was.
// - Failures: the header checks (no X0, no Y0, unequal X/Y or F counts), a malformed
//   "#dye-of-X:" line directly after the header, a line of kMaxLineLength characters or more,
//   and a used intensity field that is not a finite single-precision number; the last two name
//   the line and the column (counted from 1, with its header name).
// - A header that holds a tab makes the file tab-separated: header and data lines then split at
//   tabs only, so an empty field keeps its column and a name may hold blanks. Otherwise fields
//   are separated by runs of blanks and tabs.
// - "-" is the missing value of the format; "NA", "NaN", "#N/A" and an empty field read the
//   same way and are counted in one log line (missing_values_note) per read.
// - A missing value in a line read through an "N" column is noted on `diagnostics` (standard
//   output by default) and read as 0, as "-" always was.
void read_expression_data(StatusReporter& reporter, std::FILE* stream, ExpressionData& data,
                          std::FILE* diagnostics = stdout, const std::string& file_name = {});
