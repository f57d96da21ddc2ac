#pragma once

#include <ctime>
#include <string>

// The window's verbose log: one header line per run, and every message on a line of its own.

// "=== Run of 2026-12-22 07:45:03, data file /data/run1.txt ===\r\n", preceded by an empty line
// when the log already holds a run, so that runs stand apart.
std::string run_log_header(const std::tm& local_time, const std::string& data_file, bool log_empty);

// A message as the log keeps it: with "\r\n" added when it does not end a line itself, so that
// the next message starts on a line of its own. Messages that end their line stay as they are.
std::string log_message(const std::string& text);

// The log as a text file: "\r\n" and a lone "\r" become "\n".
std::string log_file_text(const std::string& log);
