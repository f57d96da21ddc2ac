#pragma once

#include <stdexcept>
#include <string>

// A reason why an import cannot go on: a file that cannot be read, a column or a sample that is
// missing, slides that disagree. The text names the file (or slide) and what is wrong, ready for
// the user; run_import turns it into a reported failure, so it never leaves the import folder.
class ImportError : public std::runtime_error {
 public:
  explicit ImportError(const std::string& text) : std::runtime_error(text) {}
};
