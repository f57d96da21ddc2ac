/*
 * Builds the text for the window's log, with "\r\n" line ends, and turns the log into "\n" text
 * for a file.
 */
#include "ui/run_log.h"

std::string run_log_header(const std::tm& local_time, const std::string& data_file,
                           bool log_empty) {
  char stamp[32];
  // On 0 the buffer's content is undefined, so it is emptied.
  if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local_time) == 0) stamp[0] = '\0';
  std::string header = log_empty ? "" : "\r\n";
  header += "=== Run of ";
  header += stamp;
  header += ", data file " + data_file + " ===\r\n";
  return header;
}

std::string log_message(const std::string& text) {
  if (text.empty() || text.back() == '\n' || text.back() == '\r') return text;
  return text + "\r\n";
}

std::string log_file_text(const std::string& log) {
  std::string text;
  text.reserve(log.size());
  for (std::size_t k = 0; k < log.size(); ++k) {
    if (log[k] == '\r') {
      text += '\n';
      // Skips the pair's second half: "a\r\nb\rc" becomes "a\nb\nc".
      if (k + 1 < log.size() && log[k + 1] == '\n') ++k;
    } else {
      text += log[k];
    }
  }
  return text;
}
