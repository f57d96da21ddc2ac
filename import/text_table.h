#pragma once

#include <string>
#include <string_view>
#include <vector>

// A tab-separated table as scanners and array lists write it: a header line of column names,
// then one row per line. Two layouts are read:
//  - plain: line 1 is the header;
//  - Axon Text File (ATF): line 1 starts with "ATF", line 2 gives the number of header records
//    and of columns, then come that many records ("Key=Value", usually quoted), then the header.
// Fields lose one pair of surrounding double quotes and the blanks around them. Lines may end
// with "\n", "\r\n" or "\r"; blank lines are skipped; short rows are padded with empty fields.
struct TextTable {
  bool atf = false;
  std::vector<std::string> records;  // the ATF header records, quotes removed
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;

  // The position of the column called `name` (exact match), or -1.
  int column_index(std::string_view name) const;
  // The value of the ATF record `key` ("Type" of "Type=GenePix Results 3"), or empty.
  std::string record(std::string_view key) const;
};

// Reads the table in `content`; `label` names it in messages. Throws ImportError when the
// content has no header or an ATF preamble is malformed.
TextTable parse_text_table(const std::string& content, const std::string& label);

// The whole file; throws ImportError naming `label` when it cannot be read.
std::string read_whole_file(const std::string& path, const std::string& label);
